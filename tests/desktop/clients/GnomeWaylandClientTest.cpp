// The desktop target on GNOME under Wayland, seen by a real GTK 3 client: a headless
// weston, dconf's own service on a private bus, and a GTK program that prints the
// files it resolves the Trash to whenever its icon theme changes. A set must reach
// the running client at once, and a restore must bring back the user's setting (not
// set stays not set) and with it the very files the client showed before.

#include "../../trash/sets/TrashFixtures.h"
#include "ClientSession.h"
#include "desktop/QVDesktopTarget.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPython = "/usr/bin/python3";  // the one python3-gi is built for
constexpr const char* kAdwaitaTrash = "/usr/share/icons/Adwaita/48x48/places/user-trash.png";
constexpr const char* kAdwaitaFull = "/usr/share/icons/Adwaita/48x48/status/user-trash-full.png";

// A theme of the user's own, with the Trash at 48 and 256 pixels.
void writeUserTheme(const std::string& icons, const std::string& name)
{
    const fs::path theme = fs::path(icons) / name;
    std::string directories;
    std::string sections;
    for (const int side : {48, 256}) {
        const std::string folder = std::to_string(side) + "x" + std::to_string(side) + "/places";
        fs::create_directories(theme / folder);
        trashtest::writeBytes(theme / folder / "user-trash.png", trashtest::pngBytes(trashtest::seededPicture(3, side, side).get()));
        trashtest::writeBytes(theme / folder / "user-trash-full.png",
                              trashtest::pngBytes(trashtest::seededPicture(4, side, side).get()));
        directories += (directories.empty() ? "" : ",") + folder;
        sections += "[" + folder + "]\nSize=" + std::to_string(side) + "\nType=Fixed\n";
    }
    writeText(theme / "index.theme",
              "[Icon Theme]\nName=" + name + "\nInherits=Adwaita\nDirectories=" + directories + "\n" + sections);
}

struct UserSetting {
    const char* label;
    std::optional<std::string> theme;  // the user's own value of the key, or none
};
void PrintTo(const UserSetting& setting, std::ostream* out) { *out << setting.label; }

class GnomeWaylandClientTest : public ::testing::TestWithParam<UserSetting> {
protected:
    void SetUp() override
    {
        // dconf keeps the first session bus a process gave it for good; ctest runs each
        // test in a process of its own.
        static bool dconfUsed = false;
        if (std::exchange(dconfUsed, true)) GTEST_SKIP() << "dconf in this process still speaks to an earlier test's bus";
        ASSERT_TRUE(session_.startBus());
        ASSERT_TRUE(session_.startWeston()) << readText(session_ / "weston.log");
        ASSERT_TRUE(session_.startService({"/usr/libexec/dconf-service"}, "ca.desrt.dconf"))
            << readText(session_ / "dconf-service.log");
    }

    // The client's last line that `wanted` accepts, within the limit; empty if none.
    std::string awaitLine(const std::function<bool(const std::string&)>& wanted)
    {
        std::string found;
        eventually([&] {
            for (const std::string& line : logLines(session_ / "gtk-client.log"))
                if (line.rfind("gtk=", 0) == 0 && wanted(line)) found = line;
            return !found.empty();
        });
        return found;
    }

    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    // Declared first, so that it goes after the session and its bus.
    std::unique_ptr<GDBusConnection, Unref> sharedBus_;
    ClientSession session_;
};

TEST_P(GnomeWaylandClientTest, TheRunningClientShowsTheSetAtOnceAndTheRestoreGivesBackTheUsersSetting)
{
    const UserSetting& user = GetParam();
    writeUserTheme(session_.dataHome() + "/icons", "Fixture");
    const std::vector<std::string> gnome{"XDG_CURRENT_DESKTOP=GNOME", "GSETTINGS_BACKEND=dconf"};
    if (user.theme) {
        ASSERT_TRUE(session_.run({"gsettings", "set", "org.gnome.desktop.interface", "icon-theme", *user.theme}, gnome));
    }

    std::vector<std::string> clientVariables = gnome;
    clientVariables.insert(clientVariables.end(), {"GDK_BACKEND=wayland", "GIO_USE_VFS=local"});
    ChildProcess client = session_.startClient({kPython, QV_SOURCE_DIR "/tests/desktop/clients/gtk-icon-client.py"},
                                               clientVariables, "gtk-client.log");
    const std::string userWord = "user=" + user.theme.value_or("-") + " ";
    const std::string trashBefore =
        user.theme ? session_.dataHome() + "/icons/Fixture/48x48/places/user-trash.png" : kAdwaitaTrash;
    const std::string before =
        awaitLine([&](const std::string& line) { return line.find(userWord + "trash=" + trashBefore + " ") != std::string::npos; });
    ASSERT_FALSE(before.empty()) << readText(session_ / "gtk-client.log");
    ASSERT_NE(readText(session_ / "gtk-client.log").find("display=GdkWaylandDisplay"), std::string::npos);
    if (!user.theme) {
        EXPECT_EQ(before, std::string("gtk=Adwaita user=- trash=") + kAdwaitaTrash + " full=" + kAdwaitaFull);
    }

    // The target sees what the editor sees: this process's session variables.
    ScopedEnvironment environment(
        {"HOME=" + session_ / "home", "XDG_DATA_HOME=" + session_.dataHome(), "XDG_CONFIG_HOME=" + session_.configHome(),
         "XDG_CACHE_HOME=" + session_.cacheHome(), "XDG_RUNTIME_DIR=" + session_.runtimeDir(),
         "DBUS_SESSION_BUS_ADDRESS=" + session_.busAddress(), "WAYLAND_DISPLAY=" + session_.waylandDisplay(), "DISPLAY",
         "XDG_CURRENT_DESKTOP=GNOME", "GSETTINGS_BACKEND=dconf"});
    // dconf speaks through GIO's shared connection to our bus, which would end this
    // process with SIGTERM when the bus goes at the end of the test. GIO keeps the
    // shared connection only while someone holds it: the fixture does, to the end.
    sharedBus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    ASSERT_TRUE(sharedBus_);
    g_dbus_connection_set_exit_on_close(sharedBus_.get(), FALSE);
    const std::unique_ptr<QVTrashTarget> target = QVMakeDesktopTarget(nullptr);
    EXPECT_NE(target->launchStatus().find("GNOME"), std::string::npos) << target->launchStatus();
    std::vector<QVUnreadFolder> unread;
    ASSERT_FALSE(target->readBackup(unread));
    const auto current = target->readCurrent(unread);
    ASSERT_TRUE(current);
    QVTrashFailure cause;
    ASSERT_TRUE(target->writeBackup(*current, cause)) << cause.message;

    const auto set = QVSimpleTrashIcon::trashWithFull(trashtest::seededPicture(20), trashtest::seededPicture(21));
    ASSERT_TRUE(target->writeSet(*set, cause)) << cause.message;
    target->restartNecessaryServices();
    const std::string ours = session_.dataHome() + "/icons/trash-editor-a/";
    const std::string shown = awaitLine([&](const std::string& line) {
        return line.find("user=trash-editor-a trash=" + ours) != std::string::npos &&
               line.find(" full=" + ours) != std::string::npos;
    });
    ASSERT_FALSE(shown.empty()) << readText(session_ / "gtk-client.log");

    const auto backup = target->readBackup(unread);
    ASSERT_TRUE(backup);
    ASSERT_TRUE(target->restoreBackup(*backup, cause)) << cause.message;
    const auto lines = [&] { return logLines(session_ / "gtk-client.log"); };
    EXPECT_TRUE(eventually([&] { return !lines().empty() && lines().back() == before; }))
        << "before: " << before << "\n" << readText(session_ / "gtk-client.log");
    EXPECT_TRUE(client.isRunning());
}

INSTANTIATE_TEST_SUITE_P(UserSettings, GnomeWaylandClientTest,
                         ::testing::Values(UserSetting{"NotSet", std::nullopt}, UserSetting{"OwnTheme", "Fixture"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
