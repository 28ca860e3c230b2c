// Desktop detection: the session's facts to a desktop, and the real XSETTINGS owner
// of a private X server named with its pid.

#include "SessionProcesses.h"
#include "desktop/settings/QVDesktopDetection.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One row of the table: the facts put in, then the kind, name and backend id expected. The
// expected pid has no field, as it follows from the kind and the facts.
struct DetectionCase {
    QVSessionFacts facts;
    QVDesktopKind kind;
    std::string name;
    std::string backendId;
};

// Builds facts with an XSETTINGS owner only when one is named; leaving out the pid stands for an
// owner whose process is not known.
QVSessionFacts facts(std::string desktop, std::string owner = {}, std::optional<pid_t> pid = {})
{
    // Values in braces are evaluated from left to right, so owner.empty() is asked before the
    // string is moved away. Reordering them would break that.
    return {std::move(desktop), !owner.empty(), false, std::move(owner), pid};
}

TEST(DesktopDetectionTest, FactsNameTheDesktopAndItsBackend)
{
    // The desktop text is a list split by colons, so "ubuntu:GNOME" has to be found by its second
    // entry, while "XFCEish:" must not pass for XFCE. An entry that says nothing, like "openbox",
    // leaves the choice to the XSETTINGS owner.
    const std::vector<DetectionCase> cases = {
        {facts("XFCE"), QVDesktopKind::xfce, "Xfce", "xfconf"},
        {facts("ubuntu:GNOME"), QVDesktopKind::gnome, "GNOME", "gsettings-gnome"},
        {facts("Unity:Unity7:ubuntu"), QVDesktopKind::gnome, "GNOME", "gsettings-gnome"},
        {facts("Budgie:GNOME"), QVDesktopKind::gnome, "GNOME", "gsettings-gnome"},
        {facts("Pantheon"), QVDesktopKind::gnome, "GNOME", "gsettings-gnome"},
        {facts("MATE"), QVDesktopKind::mate, "MATE", "gsettings-mate"},
        {facts("X-Cinnamon"), QVDesktopKind::cinnamon, "Cinnamon", "gsettings-cinnamon"},
        {facts("Cinnamon"), QVDesktopKind::cinnamon, "Cinnamon", "gsettings-cinnamon"},
        {facts("KDE"), QVDesktopKind::kde, "KDE Plasma", "kdeglobals"},
        // The desktop's word wins over the XSETTINGS owner.
        {facts("KDE", "xsettingsd", 42), QVDesktopKind::kde, "KDE Plasma", "kdeglobals"},
        {facts("", "xfsettingsd", 42), QVDesktopKind::xfce, "Xfce", "xfconf"},
        {facts("openbox", "gsd-xsettings"), QVDesktopKind::gnome, "GNOME", "gsettings-gnome"},
        {facts("", "xsettingsd", 42), QVDesktopKind::xsettingsd, "xsettingsd", "xsettingsd"},
        // An xsettingsd we cannot signal is of no use.
        {facts("", "xsettingsd"), QVDesktopKind::plain, "no settings daemon", "gtk-settings-ini"},
        {facts("LXDE", "some-daemon", 42), QVDesktopKind::plain, "no settings daemon", "gtk-settings-ini"},
        {facts("XFCEish:"), QVDesktopKind::plain, "no settings daemon", "gtk-settings-ini"},
        {facts(""), QVDesktopKind::plain, "no settings daemon", "gtk-settings-ini"},
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.facts.currentDesktop + " / " + c.facts.xsettingsOwner);
        const QVDesktop desktop = QVDetectDesktop(c.facts);
        EXPECT_EQ(desktop.kind, c.kind);
        EXPECT_EQ(desktop.name, c.name);
        // The pid is expected only when xsettingsd is the answer: 42 for the row with an empty
        // desktop, nothing for the KDE row, though its facts hold 42 as well.
        EXPECT_EQ(desktop.xsettingsdPid, c.kind == QVDesktopKind::xsettingsd ? c.facts.xsettingsOwnerPid : std::nullopt);
        const auto backend = QVIconThemeSettingFor(desktop);
        // An ASSERT, since the next line uses the pointer.
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(backend->backendId(), c.backendId);
    }
}

TEST(DesktopDetectionTest, ReadsTheXSettingsOwnerAndItsPidFromTheServer)
{
    // Declared first so that it is destroyed last, after the display and the daemon that use files
    // in it.
    TemporaryFolder folder;
    PrivateDisplay display(folder.path());
    ASSERT_FALSE(display.display().empty());
    // The tester's own desktop name must not reach the detection, since it would win over the
    // XSETTINGS owner looked for below.
    const ScopedEnvironment env({"DISPLAY=" + display.display(), "XDG_CURRENT_DESKTOP", "WAYLAND_DISPLAY"});

    // Read before the daemon starts: an empty owner here proves that the one found later is the
    // daemon this test started.
    QVSessionFacts before = QVReadSessionFacts();
    EXPECT_TRUE(before.hasX11);
    EXPECT_EQ(before.xsettingsOwner, "");
    EXPECT_EQ(QVDetectDesktop(before).kind, QVDesktopKind::plain);

    writeText(folder / "xsettingsd.conf", "Net/IconThemeName \"Adwaita\"\n");
    ChildProcess daemon = startXsettingsd(folder / "xsettingsd.conf", display.display(), folder / "xsettingsd.log");
    // The daemon takes the XSETTINGS selection some time after its start, so the facts are read
    // again and again until its name shows.
    ASSERT_TRUE(eventually([&] { return QVReadSessionFacts().xsettingsOwner == "xsettingsd"; }))
        << readText(folder / "xsettingsd.log");
    const QVSessionFacts facts = QVReadSessionFacts();
    // The pid has to be exactly the child's, because it is the process that would be signalled to
    // reload.
    EXPECT_EQ(facts.xsettingsOwnerPid, daemon.pid());
    const QVDesktop desktop = QVDetectDesktop(facts);
    EXPECT_EQ(desktop.kind, QVDesktopKind::xsettingsd);
    EXPECT_EQ(desktop.xsettingsdPid, daemon.pid());
}

TEST(DesktopDetectionTest, NamesXfsettingsdAsXfce)
{
    TemporaryFolder folder;
    PrivateDisplay display(folder.path());
    PrivateBus bus(folder.path());
    ASSERT_FALSE(display.display().empty());
    ASSERT_FALSE(bus.address().empty());
    // These variables go to the children only and keep their settings and caches inside the test's
    // folder. This process gets its own, shorter change further down.
    const std::vector<std::string> session = environmentWith(
        {"DISPLAY=" + display.display(), "DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "HOME=" + folder.path(),
         "XDG_CONFIG_HOME=" + folder / "config", "XDG_CACHE_HOME=" + folder / "cache", "XDG_DATA_HOME=" + folder / "data",
         "XDG_RUNTIME_DIR=" + folder.path()});
    ChildProcess xfconfd({"/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"}, session, folder / "xfconfd.log");
    // xfsettingsd takes its settings from xfconfd, so it is started only once a query is answered.
    ASSERT_TRUE(eventually([&] { return runCommand({"xfconf-query", "-c", "xsettings", "-l"}, session).status == 0; }));
    // No window manager runs on this display, so the check for one is switched off.
    ChildProcess xfsettingsd({"xfsettingsd", "--replace", "--disable-wm-check"}, session, folder / "xfsettingsd.log");
    const ScopedEnvironment env({"DISPLAY=" + display.display(), "XDG_CURRENT_DESKTOP"});
    // Given 20 seconds in place of the default limit, as this daemon has more to set up before it
    // owns the selection.
    ASSERT_TRUE(eventually([&] { return QVReadSessionFacts().xsettingsOwner == "xfsettingsd"; }, 20s))
        << readText(folder / "xfsettingsd.log");
    const QVSessionFacts facts = QVReadSessionFacts();
    EXPECT_EQ(facts.xsettingsOwnerPid, xfsettingsd.pid());
    // The owner alone decides here, with no desktop name to help.
    EXPECT_EQ(QVDetectDesktop(facts).kind, QVDesktopKind::xfce);
}

}  // namespace
