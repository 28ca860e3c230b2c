/*
 * Answers reads from one optional string, falling back to the default theme when it is empty, and
 * lets writes replace it. The four calls that take an error ask failing() first, so a planted
 * failure is used up by whichever comes next, before the value or the write count is touched.
 */
#include "desktop/settings/QVMemoryIconTheme.h"

#include "desktop/settings/QVThemeName.h"

QVMemoryIconTheme::QVMemoryIconTheme(std::optional<std::string> userValue, bool live, std::string defaultTheme)
    : userValue_(std::move(userValue)), live_(live), defaultTheme_(std::move(defaultTheme))
{
}

bool QVMemoryIconTheme::failing(std::string& error)
{
    if (!nextFailure_) return false;
    error = std::move(*nextFailure_);
    // Moving the string out leaves the optional engaged, so without this reset the following calls
    // would fail too, with whatever text the move left.
    nextFailure_.reset();
    return true;
}

std::optional<std::string> QVMemoryIconTheme::currentTheme(std::string& error)
{
    if (failing(error)) return {};
    return userValue_.value_or(defaultTheme_);
}

std::optional<QVSettingSnapshot> QVMemoryIconTheme::snapshot(std::string& error)
{
    if (failing(error)) return {};
    return userValue_ ? QVSettingSnapshot{true, *userValue_} : QVSettingSnapshot{};
}

bool QVMemoryIconTheme::setTheme(const std::string& theme, std::string& error)
{
    if (failing(error)) return false;
    // The same names as the real backends refuse, so the logic above meets them here too.
    error = QVThemeNameProblem(theme);
    if (!error.empty()) return false;
    userValue_ = theme;
    ++writeCount_;
    return true;
}

bool QVMemoryIconTheme::restore(const QVSettingSnapshot& snapshot, std::string& error)
{
    if (failing(error)) return false;
    // An absent snapshot clears the value instead of storing the default, so currentTheme follows
    // defaultTheme_ again.
    userValue_ = snapshot.present ? std::optional(snapshot.value) : std::nullopt;
    ++writeCount_;
    return true;
}
