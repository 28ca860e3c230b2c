#pragma once
// A setting held in memory, for the tests of the logic above the backends: the
// user's value or none, a default, whether it is live, and a failure to give once.

#include "desktop/settings/QVIconThemeSetting.h"

class QVMemoryIconTheme final : public QVIconThemeSetting {
public:
    explicit QVMemoryIconTheme(std::optional<std::string> userValue = std::nullopt, bool live = true,
                               std::string defaultTheme = "Adwaita");

    std::string description() const override { return "memory"; }
    std::string backendId() const override { return "memory"; }
    bool isLive() const override { return live_; }
    std::optional<std::string> currentTheme(std::string& error) override;
    std::optional<QVSettingSnapshot> snapshot(std::string& error) override;
    bool setTheme(const std::string& theme, std::string& error) override;
    bool restore(const QVSettingSnapshot& snapshot, std::string& error) override;

    void setLive(bool live) { live_ = live; }
    const std::optional<std::string>& userValue() const { return userValue_; }
    void setUserValue(std::optional<std::string> value) { userValue_ = std::move(value); }
    // The next call of the four above fails with `error` and changes nothing.
    void failNextCall(std::string error) { nextFailure_ = std::move(error); }
    // How many setTheme and restore calls changed the value.
    int writeCount() const { return writeCount_; }

private:
    bool failing(std::string& error);

    std::optional<std::string> userValue_;
    bool live_;
    std::string defaultTheme_;
    std::optional<std::string> nextFailure_;
    int writeCount_ = 0;
};
