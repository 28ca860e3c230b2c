// Every backend against the real program or file that holds its setting: snapshot,
// set our theme, see it in force and told to the session, restore, and find the
// stored setting exactly as it was, for a user who had set it and one who had not.

#include "SessionProcesses.h"
#include "desktop/settings/QVGSettingsIconTheme.h"
#include "desktop/settings/QVGtkSettingsIniIconTheme.h"
#include "desktop/settings/QVKdeGlobalsIconTheme.h"
#include "desktop/settings/QVKeyFileLines.h"
#include "desktop/settings/QVXfconfIconTheme.h"
#include "desktop/settings/QVXsettingsdIconTheme.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// The two names must differ, or a restore that did nothing would go unnoticed. Most worlds spell
// "Papirus" out in the files they write, so a change here has to be made there too.
constexpr const char* kUsersTheme = "Papirus";
constexpr const char* kOurTheme = "QvTrash-Test";
// xfconfd is installed outside PATH, so it is started by its full path, which is that of a
// Debian-style x86-64 system.
const std::string kXfconfd = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd";

// One backend's world: what it starts, how the stored setting is read behind the
// backend's back, and what the session must have been told.
class BackendWorld {
public:
    // Worlds are held and deleted through a pointer to this base, so the destructor has to be
    // virtual.
    virtual ~BackendWorld() = default;
    // Lays out the user's setting (set to kUsersTheme, or not set); false when the
    // real service could not be started.
    virtual bool prepare(bool userSet) = 0;
    // Call it after prepare, which sets up the environment and the daemon that a backend relies
    // on.
    virtual std::unique_ptr<QVIconThemeSetting> make() = 0;
    // The stored setting as its owner keeps it, read without the backend.
    virtual std::string storedState() = 0;
    // What the backend gives when the user has set nothing.
    virtual std::string defaultTheme() const { return "Adwaita"; }
    // Whether the snapshot finds a value when the user has set none.
    virtual bool presentWhenNotSet() const { return false; }
    // Checks that the session saw the new theme.
    virtual void expectSessionTold(const std::string&) {}

protected:
    // As a member of the base it is made before and removed after everything a derived world
    // holds, so the folder outlasts their processes and logs.
    TemporaryFolder folder_;
};

// The prefix tells an empty file, "file:", from one that does not exist, so a restore that leaves
// an empty file behind is noticed.
std::string fileState(const std::string& path)
{
    return isRegularFile(path) ? "file:" + readText(path) : "no file";
}

// The simplest world: the setting is a plain file and no service is involved, so prepare has
// nothing that could fail to start.
class GtkIniWorld final : public BackendWorld {
public:
    bool prepare(bool userSet) override
    {
        env_ = std::make_unique<ScopedEnvironment>(std::vector<std::string>{"HOME=" + folder_.path(),
                                                                            "XDG_CONFIG_HOME=" + folder_ / "config"});
        // A user who set nothing here has no file at all: the restore must remove it.
        if (userSet) {
            std::filesystem::create_directories(folder_ / "config/gtk-3.0");
            // The spaces around '=', the other key and the comment are there for the exact
            // comparison: a restore that tidied the file or dropped a line would fail.
            writeText(path(), "[Settings]\ngtk-theme-name = Adwaita\ngtk-icon-theme-name = Papirus\n# keep\n");
        }
        return true;
    }
    std::unique_ptr<QVIconThemeSetting> make() override { return std::make_unique<QVGtkSettingsIniIconTheme>(); }
    std::string storedState() override { return fileState(path()); }

private:
    std::string path() const { return folder_ / "config/gtk-3.0/settings.ini"; }
    // Held by pointer because the change to the environment begins in prepare and has to last as
    // long as the world.
    std::unique_ptr<ScopedEnvironment> env_;
};

// Pairs the kdeglobals file with a private bus and a dbus-monitor on it, whose log is the record
// of what the session was told.
class KdeGlobalsWorld final : public BackendWorld {
public:
    bool prepare(bool userSet) override
    {
        bus_ = std::make_unique<PrivateBus>(folder_.path());
        if (bus_->address().empty()) return false;
        // Set in this process because the backend runs here: its signal has to go to the private
        // bus, and its files have to lie in the folder.
        env_ = std::make_unique<ScopedEnvironment>(std::vector<std::string>{
            "HOME=" + folder_.path(), "XDG_CONFIG_HOME=" + folder_ / "config", "XDG_CACHE_HOME=" + folder_ / "cache",
            "DBUS_SESSION_BUS_ADDRESS=" + bus_->address()});
        std::filesystem::create_directories(folder_ / "config");
        std::filesystem::create_directories(folder_ / "cache");
        // The file exists in both cases, but without a user's theme it has no [Icons] group. The
        // restore then has to take away the group as well as the key, and leave the groups on
        // either side untouched.
        writeText(globals(), std::string("[General]\nColorScheme=BreezeDark\n\n") +
                                 (userSet ? "[Icons]\nTheme = Papirus\n\n" : "") + "[KDE]\nSingleClick=false\n");
        // The content does not matter; expectSessionTold checks that the file is gone after the
        // theme was set.
        writeText(folder_ / "cache/icon-cache.kcache", "stale pictures");
        // Must be listening before the theme is set, since a bus does not keep signals for those
        // who come later.
        monitor_ = ChildProcess({"dbus-monitor", "--address", bus_->address(), "interface='org.kde.KIconLoader'"},
                                environmentWith({}), folder_ / "monitor.log");
        // The monitor prints the bus's greeting once it listens.
        return eventually([&] { return !readText(folder_ / "monitor.log").empty(); });
    }
    std::unique_ptr<QVIconThemeSetting> make() override { return std::make_unique<QVKdeGlobalsIconTheme>(); }
    std::string storedState() override { return fileState(globals()); }
    std::string defaultTheme() const override { return "breeze"; }
    // The theme's name is ignored because the signal checked here carries a number and not a name.
    void expectSessionTold(const std::string&) override
    {
        // Looked at once, without waiting: the cache has to be gone by the time setTheme returns.
        EXPECT_FALSE(std::filesystem::exists(folder_ / "cache/icon-cache.kcache"));
        // The signal travels over the bus and through the monitor into its log, so this check has
        // to wait for it.
        EXPECT_TRUE(eventually([&] {
            const std::string log = readText(folder_ / "monitor.log");
            return log.find("path=/KIconLoader; interface=org.kde.KIconLoader; member=iconChanged") != std::string::npos &&
                   log.find("int32 0") != std::string::npos;
        })) << readText(folder_ / "monitor.log");
    }

private:
    std::string globals() const { return folder_ / "config/kdeglobals"; }
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<ScopedEnvironment> env_;
    ChildProcess monitor_;
};

// xfconfd holds the setting, so the world runs one on a private bus and reads the stored value by
// xfconf-query, apart from the backend.
class XfconfWorld final : public BackendWorld {
public:
    bool prepare(bool userSet) override
    {
        bus_ = std::make_unique<PrivateBus>(folder_.path());
        if (bus_->address().empty()) return false;
        std::filesystem::create_directories(folder_ / "system");
        childEnv_ = environmentWith({"HOME=" + folder_.path(), "XDG_CONFIG_HOME=" + folder_ / "config",
                                     "XDG_CONFIG_DIRS=" + folder_ / "system", "XDG_DATA_HOME=" + folder_ / "data",
                                     "DBUS_SESSION_BUS_ADDRESS=" + bus_->address()});
        xfconfd_ = ChildProcess({kXfconfd}, childEnv_, folder_ / "xfconfd.log");
        // This process needs only the bus address: the backend reaches the setting through
        // xfconfd, and the folders matter to the children alone.
        env_ = std::make_unique<ScopedEnvironment>(
            std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + bus_->address()});
        if (!eventually([&] { return query({"-l"}).status == 0; })) return false;
        // The system's own default, from /etc/xdg (Debian ships one), counts as present.
        const CommandResult system = query({"-p", QVXfconfIconTheme::kProperty});
        // Has to be read before the user's value is stored, as the same query would then answer
        // "Papirus". The output ends in a break, so "Adwaita\n" is cut to "Adwaita".
        if (system.status == 0) systemDefault_ = system.output.substr(0, system.output.find('\n'));
        // With nothing to store this is true without a query. Otherwise -n creates the property,
        // which needs its type given by -t.
        return !userSet || query({"-p", QVXfconfIconTheme::kProperty, "-n", "-t", "string", "-s", kUsersTheme}).status == 0;
    }
    std::unique_ptr<QVIconThemeSetting> make() override { return std::make_unique<QVXfconfIconTheme>(); }
    std::string defaultTheme() const override { return systemDefault_.value_or("Adwaita"); }
    // A system default makes the snapshot find a value although the user set none, so the
    // expectation follows what prepare found on this machine.
    bool presentWhenNotSet() const override { return systemDefault_.has_value(); }
    std::string storedState() override
    {
        const CommandResult read = query({"-p", QVXfconfIconTheme::kProperty});
        // The status is part of the state, so a property that does not exist cannot look like one
        // with an empty value. A stored theme reads "0:Papirus\n".
        return std::to_string(read.status) + ":" + read.output;
    }
    void expectSessionTold(const std::string& theme) override
    {
        // Asked by another process, so the answer comes from xfconfd and not from anything the
        // backend remembers.
        EXPECT_EQ(query({"-p", QVXfconfIconTheme::kProperty}).output, theme + "\n");
    }

private:
    // Takes its arguments by value because it puts the program and channel in front: {"-l"}
    // becomes xfconf-query -c, the channel, -l.
    CommandResult query(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"xfconf-query", "-c", QVXfconfIconTheme::kChannel});
        return runCommand(arguments, childEnv_);
    }
    // Members are destroyed from the last to the first, so xfconfd_ goes before the bus it is
    // connected to.
    std::unique_ptr<PrivateBus> bus_;
    std::vector<std::string> childEnv_;
    std::optional<std::string> systemDefault_;
    ChildProcess xfconfd_;
    std::unique_ptr<ScopedEnvironment> env_;
};

// Uses GLib's keyfile backend, so the GNOME setting can be laid out and read back as text without
// a dconf service.
class GSettingsKeyfileWorld final : public BackendWorld {
public:
    bool prepare(bool userSet) override
    {
        // Has to be in place before this process first uses GSettings, because GLib then keeps the
        // backend it found.
        env_ = std::make_unique<ScopedEnvironment>(std::vector<std::string>{
            "HOME=" + folder_.path(), "XDG_CONFIG_HOME=" + folder_ / "config", "GSETTINGS_BACKEND=keyfile"});
        if (userSet) {
            std::filesystem::create_directories(folder_ / "config/glib-2.0/settings");
            // The group is the schema's path with slashes, while make names the schema with dots.
            // The value is written as GVariant text, so its quotes belong to it.
            writeText(keyfile(), "[org/gnome/desktop/interface]\nicon-theme='Papirus'\n");
        }
        return true;
    }
    std::unique_ptr<QVIconThemeSetting> make() override
    {
        return std::make_unique<QVGSettingsIconTheme>("org.gnome.desktop.interface", "gsettings-gnome");
    }
    // The keyfile backend may leave an empty group behind a reset: the key is what counts.
    std::string storedState() override
    {
        const auto value = QVKeyFileValue(readText(keyfile()), {"org/gnome/desktop/interface", "icon-theme"});
        return value ? "set:" + *value : "not set";
    }
    void expectSessionTold(const std::string& theme) override
    {
        // A second process sees only what has reached the file, so a write still waiting in this
        // process would fail the check.
        const CommandResult read =
            runCommand({"gsettings", "get", "org.gnome.desktop.interface", "icon-theme"}, environmentWith({}));
        // gsettings prints a string in single quotes and ends it with a break.
        EXPECT_EQ(read.output, "'" + theme + "'\n");
    }

private:
    std::string keyfile() const { return folder_ / "config/glib-2.0/settings/keyfile"; }
    std::unique_ptr<ScopedEnvironment> env_;
};

// Needs a display as well as a daemon: xsettingsd reads the file and publishes the settings as a
// property on the X server, and both sides are checked.
class XsettingsdWorld final : public BackendWorld {
public:
    bool prepare(bool userSet) override
    {
        display_ = std::make_unique<PrivateDisplay>(folder_.path());
        if (display_->display().empty()) return false;
        env_ = std::make_unique<ScopedEnvironment>(std::vector<std::string>{"HOME=" + folder_.path()});
        // The comment, the neighbouring settings and the three spaces before "Papirus" must all
        // survive the restore, which is compared as exact text.
        writeText(config(), std::string("# the user's own\nNet/ThemeName \"Adwaita\"\n") +
                                (userSet ? "Net/IconThemeName   \"Papirus\"\n" : "") + "Xft/DPI 98304\n");
        daemon_ = startXsettingsd(config(), display_->display(), folder_ / "xsettingsd.log");
        // Until it catches SIGHUP, the signal that makes it reload would end it.
        const bool ready =
            eventually([&] { return xsettingsProperty(display_->display()).has_value() && catchesHangUp(); });
        // Reported here because the test itself sees only false and would not show the daemon's
        // log.
        if (!ready) ADD_FAILURE() << "xsettingsd did not start: " << readText(folder_ / "xsettingsd.log");
        return ready;
    }
    std::unique_ptr<QVIconThemeSetting> make() override
    {
        auto backend = std::make_unique<QVXsettingsdIconTheme>(daemon_.pid());
        // The backend was given only a pid, so this makes sure the file it will change is the one
        // the daemon was started with.
        EXPECT_EQ(backend->configPath(), config());
        return backend;
    }
    std::string storedState() override { return fileState(config()); }
    void expectSessionTold(const std::string& theme) override
    {
        // The daemon reloads some time after it is signalled, so the property is read until the
        // theme shows. It holds the other settings too, which is why the name is searched for and
        // not compared.
        EXPECT_TRUE(eventually([&] {
            return xsettingsProperty(display_->display()).value_or("").find(theme) != std::string::npos;
        })) << readText(folder_ / "xsettingsd.log");
    }

private:
    std::string config() const { return folder_ / "xsettingsd.conf"; }
    // Reads the mask of caught signals from /proc, where signal n is bit n - 1 and SIGHUP, number
    // 1, is the lowest bit.
    bool catchesHangUp() const
    {
        const std::string status = readText("/proc/" + std::to_string(daemon_.pid()) + "/status");
        const std::size_t caught = status.find("SigCgt:\t");
        // "SigCgt:\t" is 8 characters long and 16 hexadecimal digits follow. 0000000000004001 has
        // the lowest bit set, so SIGHUP is caught; 0000000000004000 has not.
        return caught != std::string::npos && (std::stoull(status.substr(caught + 8, 16), nullptr, 16) & 1) != 0;
    }
    std::unique_ptr<PrivateDisplay> display_;
    std::unique_ptr<ScopedEnvironment> env_;
    ChildProcess daemon_;
};

// Holds a function that makes the world and not the world itself: the cases are built when the
// tests are registered, long before any service should start.
struct BackendCase {
    std::string name;
    std::function<std::unique_ptr<BackendWorld>()> world;
    bool userSet;
};

// GoogleTest finds this by its name and argument type and uses it to print a case readably.
void PrintTo(const BackendCase& c, std::ostream* out) { *out << c.name << (c.userSet ? ", set" : ", not set"); }

class IconThemeBackendTest : public ::testing::TestWithParam<BackendCase> {};

// Gives each world type the same function type, so different worlds fit in one table. The returned
// pointer turns into one to the base.
template <typename World>
std::function<std::unique_ptr<BackendWorld>()> worldOf()
{
    return [] { return std::make_unique<World>(); };
}

// Takes the world and its backend through one full round: snapshot, set, check, restore, compare.
// Whatever the backend says of itself is checked against storedState, which does not use it.
TEST_P(IconThemeBackendTest, SetsOurThemeAndRestoresTheStoredSettingExactly)
{
    if (GetParam().name == "gsettings") {
        // GLib picks its settings backend and folders once per process.
        static int used = 0;
        // The first case finds 0 and runs; a second one in the same process finds 1 and is
        // skipped, as its new environment would have no effect.
        if (used++) GTEST_SKIP() << "GLib keeps its first settings backend: run one case per process, as ctest does";
    }
    const std::unique_ptr<BackendWorld> world = GetParam().world();
    ASSERT_TRUE(world->prepare(GetParam().userSet));
    // Read before the backend exists, so that a change made merely by creating it or taking the
    // snapshot would show at the end.
    const std::string before = world->storedState();
    const std::unique_ptr<QVIconThemeSetting> backend = world->make();
    std::string error;

    const std::optional<QVSettingSnapshot> snapshot = backend->snapshot(error);
    ASSERT_TRUE(snapshot) << error;
    EXPECT_EQ(snapshot->present, GetParam().userSet || world->presentWhenNotSet());
    // With nothing set by the user, the backend is expected to name the default in force and not
    // an empty theme.
    EXPECT_EQ(backend->currentTheme(error), GetParam().userSet ? kUsersTheme : world->defaultTheme()) << error;

    ASSERT_TRUE(backend->setTheme(kOurTheme, error)) << error;
    EXPECT_EQ(backend->currentTheme(error), kOurTheme) << error;
    // Has to come before the restore, while our theme is still the one in force.
    world->expectSessionTold(kOurTheme);

    ASSERT_TRUE(backend->restore(*snapshot, error)) << error;
    // Checks the restore from outside. The next line checks it through the backend, where a second
    // snapshot must equal the first, including whether a value was present.
    EXPECT_EQ(world->storedState(), before);
    EXPECT_EQ(backend->snapshot(error), snapshot) << error;
    EXPECT_EQ(backend->currentTheme(error), GetParam().userSet ? kUsersTheme : world->defaultTheme()) << error;
}

// Pairs each of the five worlds with a set and an unset user theme, ten cases in all. The name
// "gsettings" is also compared in the test, so the two must stay the same.
std::vector<BackendCase> allCases()
{
    const std::vector<std::pair<std::string, std::function<std::unique_ptr<BackendWorld>()>>> worlds = {
        {"settingsIni", worldOf<GtkIniWorld>()}, {"kdeglobals", worldOf<KdeGlobalsWorld>()},
        {"xfconf", worldOf<XfconfWorld>()},      {"gsettings", worldOf<GSettingsKeyfileWorld>()},
        {"xsettingsd", worldOf<XsettingsdWorld>()}};
    std::vector<BackendCase> cases;
    for (const auto& [name, world] : worlds)
        for (bool userSet : {true, false}) cases.push_back({name, world, userSet});
    return cases;
}

// GoogleTest allows only letters and digits in these names and wants each one unique, so the
// ending tells the two cases of a world apart: "xfconfSet" and "xfconfNotSet".
INSTANTIATE_TEST_SUITE_P(AllBackends, IconThemeBackendTest, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.name + (info.param.userSet ? "Set" : "NotSet"); });

}  // namespace
