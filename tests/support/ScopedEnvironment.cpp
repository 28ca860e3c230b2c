/*
 * Applies environment changes one at a time through set, which records each variable's previous
 * state, and puts those states back when the object is destroyed.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>

ScopedEnvironment::ScopedEnvironment(const std::vector<std::string>& overrides)
{
    for (const std::string& override : overrides) {
        const std::size_t equals = override.find('=');
        if (equals == std::string::npos) set(override, nullptr);
        else set(override.substr(0, equals), override.c_str() + equals + 1);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Backwards, so that a name set twice ends with its first old value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else ::unsetenv(it->first.c_str());
    }
}

void ScopedEnvironment::set(const std::string& name, const char* value)
{
    const char* old = std::getenv(name.c_str());
    // The old value is copied before setenv runs, as that call may invalidate getenv's pointer;
    // nullopt means the variable was unset.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
}
