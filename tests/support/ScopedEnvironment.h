#pragma once
// Variables of this process set for one scope (the code under test reads them as it
// is made, and children started meanwhile inherit them); the old values come back
// when it goes.

#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // Each NAME=value put in; a bare NAME removes the variable.
    explicit ScopedEnvironment(const std::vector<std::string>& overrides);
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

    // A null value unsets the variable.
    void set(const std::string& name, const char* value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
