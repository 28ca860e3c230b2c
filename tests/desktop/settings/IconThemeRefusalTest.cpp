// What the backends refuse: theme names that could inject a line or are not text, a
// missing or autolaunched session bus (without ever starting one), a missing schema.

#include "SessionProcesses.h"
#include "desktop/settings/QVGSettingsIconTheme.h"
#include "desktop/settings/QVGtkSettingsIniIconTheme.h"
#include "desktop/settings/QVKdeGlobalsIconTheme.h"
#include "desktop/settings/QVMemoryIconTheme.h"
#include "desktop/settings/QVXfconfIconTheme.h"
#include "desktop/settings/QVXsettingsdIconTheme.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using Backends = std::vector<std::unique_ptr<QVIconThemeSetting>>;

// Every backend whose name check runs before it reaches its store.
Backends allBackends()
{
    Backends backends;
    backends.push_back(std::make_unique<QVGtkSettingsIniIconTheme>());
    backends.push_back(std::make_unique<QVKdeGlobalsIconTheme>());
    // No xsettingsd is started for these tests; the pid handed over is the test's own, so it names
    // a process that is sure to exist.
    backends.push_back(std::make_unique<QVXsettingsdIconTheme>(::getpid()));
    backends.push_back(std::make_unique<QVXfconfIconTheme>());
    backends.push_back(std::make_unique<QVGSettingsIconTheme>("org.gnome.desktop.interface", "gsettings-gnome"));
    backends.push_back(std::make_unique<QVMemoryIconTheme>());
    return backends;
}

TEST(IconThemeRefusalTest, OddThemeNamesAreRefusedAndNothingIsWritten)
{
    // The folder is declared before the environment, so it is destroyed after it: the variables
    // are put back while the paths they name still exist.
    TemporaryFolder folder;
    // HOME and the XDG folders point into the test's folder, so a file written through them would
    // show up in the check at the end. The memory backend of GSettings keeps values inside the
    // process, away from the user's own settings.
    const ScopedEnvironment env({"HOME=" + folder.path(), "XDG_CONFIG_HOME=" + folder / "config",
                                 "XDG_CACHE_HOME=" + folder / "cache", "DBUS_SESSION_BUS_ADDRESS", "GSETTINGS_BACKEND=memory"});
    // The string with a NUL needs its length of 5, because the plain constructor would stop at the
    // NUL and yield the ordinary name nul. The byte 0xff cannot occur in UTF-8, so that name is
    // not text.
    const std::vector<std::string> everywhere = {"", "two\nlines", "cr\rname", "tab\tname", " lead", "trail ",
                                                 "bad\xff" "utf8", std::string("nul\0x", 5), "del\x7f"};
    for (const auto& backend : allBackends()) {
        for (const std::string& name : everywhere) {
            std::string error;
            EXPECT_FALSE(backend->setTheme(name, error)) << backend->backendId() << ": " << name;
            // The message has to speak of the theme name. Without this check a backend that failed
            // for another reason, such as the missing bus, would pass as if it had looked at the
            // name.
            EXPECT_NE(error.find("theme name"), std::string::npos) << error;
        }
    }
    // Characters that only some stores cannot take. The ids must match backendId() letter for
    // letter, because a backend not found in the list is skipped.
    struct Special {
        std::string name;
        std::vector<std::string> refusedBy;
    };
    for (const Special& special : {Special{"quo\"te", {"xsettingsd"}},
                                   Special{"back\\slash", {"xsettingsd", "kdeglobals", "gtk-settings-ini"}}}) {
        for (const auto& backend : allBackends()) {
            const bool refused = std::find(special.refusedBy.begin(), special.refusedBy.end(), backend->backendId()) !=
                                 special.refusedBy.end();
            // A backend that is not listed is left alone rather than expected to accept: past the
            // name check, the call would go on to its store.
            if (!refused) continue;
            std::string error;
            EXPECT_FALSE(backend->setTheme(special.name, error)) << backend->backendId();
        }
    }
    // Not even an empty config or cache folder may be left, so the refusal has to come before a
    // backend prepares its place.
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

// Our children (and, as a subreaper, their orphans) that a bus autolaunch would leave.
std::vector<std::string> busProcessesOfOurs()
{
    std::vector<std::string> found;
    const std::string me = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string status = readText(entry.path() / "status");
        // The line breaks and the tab are part of the search so that only the whole number
        // matches: for pid 12, a PPid line of 123 is passed over. Only direct children are found,
        // which is why the caller makes itself a subreaper first; an orphaned daemon then gets
        // this process as its parent.
        if (status.find("\nPPid:\t" + me + "\n") == std::string::npos) continue;
        const std::string comm = readText(entry.path() / "comm");
        if (comm.starts_with("dbus-")) found.push_back(comm);
    }
    return found;
}

TEST(IconThemeRefusalTest, WithoutASessionBusTheBusBackendsFailInWordsAndStartNoBus)
{
    TemporaryFolder folder;
    // A dbus-launch that leaves a mark: GIO's autolaunch would run it.
    std::filesystem::create_directories(folder / "bin");
    // The script ends with 1 after leaving its mark, so even a launch that does happen starts no
    // real bus.
    writeText(folder / "bin/dbus-launch", "#!/bin/sh\ntouch '" + folder / "autolaunched" + "'\nexit 1\n");
    ::chmod((folder / "bin/dbus-launch").c_str(), 0755);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const char* path = std::getenv("PATH");
    // Three ways to have no bus: no address at all, an address that asks for one to be launched,
    // and a socket path where nothing listens.
    for (const std::string& address : {std::string(), std::string("autolaunch:"),
                                       std::string("unix:path=" + folder / "no-bus")}) {
        SCOPED_TRACE(address);
        // The test's bin folder comes first in PATH, so its dbus-launch is found before an
        // installed one. For the empty address the variable is passed by its bare name, without an
        // equals sign, which is different from giving it an empty value.
        const ScopedEnvironment env({"HOME=" + folder.path(), "XDG_CONFIG_HOME=" + folder / "config",
                                     "XDG_CACHE_HOME=" + folder / "cache", "DISPLAY",
                                     "PATH=" + folder / "bin" + ":" + (path ? path : "/usr/bin"),
                                     address.empty() ? "DBUS_SESSION_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS=" + address});
        QVXfconfIconTheme xfconf;
        QVKdeGlobalsIconTheme kde;
        std::string error;
        EXPECT_FALSE(xfconf.currentTheme(error));
        EXPECT_TRUE(error.find("no session bus") != std::string::npos || error.find("cannot reach") != std::string::npos)
            << error;
        // Cleared before each further call, or the message of the call before would satisfy the
        // check that the error is not empty.
        error.clear();
        EXPECT_FALSE(xfconf.setTheme("Ours", error));
        EXPECT_FALSE(error.empty());
        error.clear();
        EXPECT_FALSE(kde.setTheme("Ours", error));
        EXPECT_FALSE(error.empty());
        // A file can be written without any bus, so a failed set could still have left one behind;
        // the failure must come without it.
        EXPECT_FALSE(std::filesystem::exists(folder / "config/kdeglobals"));
    }
    // Checked after the loop, so one mark left under any of the three addresses is enough to fail.
    EXPECT_FALSE(std::filesystem::exists(folder / "autolaunched"));
    EXPECT_EQ(busProcessesOfOurs(), std::vector<std::string>{});
}

TEST(IconThemeRefusalTest, AMissingSchemaIsAnErrorInWordsNotAnAbort)
{
    TemporaryFolder folder;
    const ScopedEnvironment env({"HOME=" + folder.path(), "XDG_CONFIG_HOME=" + folder / "config", "GSETTINGS_BACKEND=memory"});
    // GLib ends the process when settings are opened for a schema that is not installed, so the
    // backend has to look the schema up first, in each of its four calls. The test needs a machine
    // without these two schemas.
    for (const char* schema : {"org.mate.interface", "org.cinnamon.desktop.interface"}) {
        QVGSettingsIconTheme backend(schema, "gsettings-test");
        std::string error;
        EXPECT_FALSE(backend.currentTheme(error));
        EXPECT_NE(error.find(std::string("schema ") + schema + " is not installed"), std::string::npos) << error;
        EXPECT_FALSE(backend.snapshot(error));
        EXPECT_FALSE(backend.setTheme("Ours", error));
        EXPECT_FALSE(backend.restore({}, error));
    }
    // A schema without the key is refused the same way.
    QVGSettingsIconTheme noKey("org.gnome.desktop.a11y.interface", "gsettings-test");
    std::string error;
    // GLib also aborts on reading a key that the schema lacks. Here the schema itself must be
    // installed, or the message would be the one about a missing schema.
    EXPECT_FALSE(noKey.currentTheme(error));
    EXPECT_NE(error.find("has no key icon-theme"), std::string::npos) << error;
}

TEST(IconThemeRefusalTest, TheMemorySettingFailsOnceWhenAskedAndKeepsItsValue)
{
    QVMemoryIconTheme memory("Mine", false);
    EXPECT_FALSE(memory.isLive());
    memory.failNextCall("disk full");
    std::string error;
    EXPECT_FALSE(memory.setTheme("Ours", error));
    EXPECT_EQ(error, "disk full");
    EXPECT_EQ(memory.userValue(), "Mine");
    // The failure asked for was used up by the one setTheme above, so this call succeeds and
    // records Mine.
    const auto snapshot = memory.snapshot(error);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(memory.setTheme("Ours", error));
    EXPECT_EQ(memory.currentTheme(error), "Ours");
    // An empty snapshot means that the user had set nothing: the value is removed and the default,
    // Adwaita, shows through.
    EXPECT_TRUE(memory.restore(QVSettingSnapshot{}, error));
    EXPECT_EQ(memory.currentTheme(error), "Adwaita");
    EXPECT_TRUE(memory.restore(*snapshot, error));
    EXPECT_EQ(memory.userValue(), "Mine");
    // One successful setTheme and two restores make 3; the call that failed is not counted.
    EXPECT_EQ(memory.writeCount(), 3);
}

}  // namespace
