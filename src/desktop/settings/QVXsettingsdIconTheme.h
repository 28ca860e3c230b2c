#pragma once
// The icon theme of a plain window manager's xsettingsd: the line Net/IconThemeName
// "Name" in its file, which it reads again on SIGHUP and hands to running programs
// over XSETTINGS.

#include "desktop/settings/QVIconThemeSetting.h"

#include <sys/types.h>

class QVXsettingsdIconTheme final : public QVIconThemeSetting {
public:
    static constexpr const char* kSetting = "Net/IconThemeName";

    // `pid` is the running xsettingsd of this user. Its file is the one its command
    // line names (-c, --config), else the first that exists of ~/.xsettingsd and
    // $XDG_CONFIG_HOME/xsettingsd/xsettingsd.conf, else ~/.xsettingsd, as it looks.
    explicit QVXsettingsdIconTheme(pid_t pid);

    std::string description() const override;
    std::string backendId() const override { return "xsettingsd"; }
    bool isLive() const override { return true; }
    std::optional<std::string> currentTheme(std::string& error) override;
    std::optional<QVSettingSnapshot> snapshot(std::string& error) override;
    bool setTheme(const std::string& theme, std::string& error) override;
    bool restore(const QVSettingSnapshot& snapshot, std::string& error) override;

    const std::string& configPath() const { return configPath_; }

private:
    bool write(const std::optional<std::string>& theme, std::string& error);
    bool reload(std::string& error) const;

    pid_t pid_;
    std::string configPath_;
};
