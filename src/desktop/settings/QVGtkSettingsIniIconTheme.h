#pragma once
// The icon theme where no settings daemon runs: gtk-icon-theme-name in
// $XDG_CONFIG_HOME/gtk-3.0/settings.ini, which GTK reads only when a program starts.
// The snapshot is the whole file (or that there was none), so a restore puts back
// exactly the bytes the user had.

#include "desktop/settings/QVIconThemeSetting.h"

class QVGtkSettingsIniIconTheme final : public QVIconThemeSetting {
public:
    static constexpr const char* kGroup = "Settings";
    static constexpr const char* kKey = "gtk-icon-theme-name";

    // The file as the environment says at construction ($XDG_CONFIG_HOME, else ~/.config).
    QVGtkSettingsIniIconTheme();

    std::string description() const override;
    std::string backendId() const override { return "gtk-settings-ini"; }
    bool isLive() const override { return false; }
    std::optional<std::string> currentTheme(std::string& error) override;
    std::optional<QVSettingSnapshot> snapshot(std::string& error) override;
    bool setTheme(const std::string& theme, std::string& error) override;
    bool restore(const QVSettingSnapshot& snapshot, std::string& error) override;

    const std::string& settingsPath() const { return settingsPath_; }

private:
    std::string settingsPath_;
};
