#pragma once
// The icon theme of Xfce: xfconf's channel xsettings, property /Net/IconThemeName,
// which xfsettingsd hands to running programs over XSETTINGS. Spoken to through
// xfconfd's D-Bus service on the session bus. xfconfd answers for the system's
// defaults as for the user's values, so "present" means "has a value in the channel";
// a restore resets first and sets only a value that the reset did not bring back.

#include "desktop/settings/QVIconThemeSetting.h"

class QVXfconfIconTheme final : public QVIconThemeSetting {
public:
    static constexpr const char* kChannel = "xsettings";
    static constexpr const char* kProperty = "/Net/IconThemeName";

    std::string description() const override;
    std::string backendId() const override { return "xfconf"; }
    bool isLive() const override { return true; }
    std::optional<std::string> currentTheme(std::string& error) override;
    std::optional<QVSettingSnapshot> snapshot(std::string& error) override;
    bool setTheme(const std::string& theme, std::string& error) override;
    bool restore(const QVSettingSnapshot& snapshot, std::string& error) override;
};
