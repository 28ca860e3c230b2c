#pragma once
// The icon theme of KDE Plasma: [Icons] Theme in kdeglobals. After a change the
// running programs are told over the session bus (KIconLoader's iconChanged) and the
// shared icon cache, which would keep showing the old pictures, is removed.

#include "desktop/settings/QVIconThemeSetting.h"

class QVKdeGlobalsIconTheme final : public QVIconThemeSetting {
public:
    static constexpr const char* kGroup = "Icons";
    static constexpr const char* kKey = "Theme";
    static constexpr const char* kDefaultTheme = "breeze";  // what Plasma shows when the key is not set

    // The files of the user: $XDG_CONFIG_HOME/kdeglobals and
    // $XDG_CACHE_HOME/icon-cache.kcache (~/.config and ~/.cache where unset), as the
    // environment says at construction.
    QVKdeGlobalsIconTheme();

    std::string description() const override;
    std::string backendId() const override { return "kdeglobals"; }
    bool isLive() const override { return true; }
    std::optional<std::string> currentTheme(std::string& error) override;
    std::optional<QVSettingSnapshot> snapshot(std::string& error) override;
    bool setTheme(const std::string& theme, std::string& error) override;
    bool restore(const QVSettingSnapshot& snapshot, std::string& error) override;

    const std::string& globalsPath() const { return globalsPath_; }
    const std::string& iconCachePath() const { return iconCachePath_; }

private:
    // Sets (or, with no value, removes) the key, then tells the session.
    bool write(const std::optional<std::string>& value, std::string& error);

    std::string globalsPath_;
    std::string iconCachePath_;
};
