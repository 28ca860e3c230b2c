#pragma once
// The icon theme in GSettings: GNOME (org.gnome.desktop.interface), MATE
// (org.mate.interface) and Cinnamon (org.cinnamon.desktop.interface), key icon-theme.

#include "desktop/settings/QVIconThemeSetting.h"

class QVGSettingsIconTheme final : public QVIconThemeSetting {
public:
    // `id` becomes backendId() ("gsettings-gnome"). The schema is looked up at each
    // call, so a missing one is an error in words, never GLib's abort.
    QVGSettingsIconTheme(std::string schemaId, std::string id);

    std::string description() const override;
    std::string backendId() const override { return id_; }
    bool isLive() const override { return true; }
    std::optional<std::string> currentTheme(std::string& error) override;
    std::optional<QVSettingSnapshot> snapshot(std::string& error) override;
    bool setTheme(const std::string& theme, std::string& error) override;
    bool restore(const QVSettingSnapshot& snapshot, std::string& error) override;

    static constexpr const char* kKey = "icon-theme";

private:
    std::string schemaId_;
    std::string id_;
};
