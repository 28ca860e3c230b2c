// The Dock stand-in as a process, run inside a private filesystem view.

#include "DockView.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <csignal>
#include <map>
#include <sstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Takes the slot from dockTrashSlotFor, so the tests name the state they expect and not an index
// into the fixture colours.
Colour slotColour(const FixtureColours& colours, bool full, bool doubleResolution, bool reflection)
{
    return colours.perSlot[static_cast<std::size_t>(dockTrashSlotFor(full, doubleResolution, reflection))];
}

TEST(DockProcessTest, ReadsResourcesWithoutCacheThenKeepsShowingTheCache)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    // The first start can only prove that the resources are read if no cache is there beforehand.
    ASSERT_TRUE(view.cacheItems().empty());

    view.startDock();
    QImage grab = view.grab();
    EXPECT_EQ(slotColour(fixtureColours(0), false, false, false), iconColour(grab));
    EXPECT_EQ(slotColour(fixtureColours(0), false, false, true), reflectionColour(grab));
    EXPECT_EQ(kDockBackgroundColor, colourAt(grab, 20, 20));
    EXPECT_EQ(0, view.stopDock()) << "SIGTERM ends the Dock with status 0";
    EXPECT_NE(std::string::npos, view.dockLog().find("Dock: loaded Trash pictures from resources "
                                                     "/System/Library/CoreServices/Dock.app/Contents/Resources"))
        << view.dockLog();
    EXPECT_EQ(2u, view.cacheItems().size());

    // The resources change but the cache stays. From here on the colours of generation 0 can only
    // come from the cache.
    writeFixturePictures(view.resources(), fixtureColours(1));
    view.startDock();
    grab = view.grab();
    EXPECT_EQ(slotColour(fixtureColours(0), false, false, false), iconColour(grab)) << "the cached picture";
    EXPECT_EQ(slotColour(fixtureColours(0), false, false, true), reflectionColour(grab));
    EXPECT_EQ(0, view.stopDock());
    EXPECT_NE(std::string::npos, view.dockLog().find("Dock: loaded Trash pictures from cache /var/folders/"))
        << view.dockLog();
}

TEST(DockProcessTest, FullOrEmptyFollowsTheFreedesktopTrash)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    makeFolders(view.trashFiles());
    // The only entry is a hidden, empty file, so the test also shows that such a file makes the
    // Trash full.
    writeFile(view.trashFiles() + "/.hidden", "");
    view.startDock();
    const Colour full = slotColour(fixtureColours(0), true, false, false);
    const Colour empty = slotColour(fixtureColours(0), false, false, false);
    EXPECT_EQ(full, iconColour(view.grab()));
    EXPECT_EQ(slotColour(fixtureColours(0), true, false, true), reflectionColour(view.grab()));

    ::unlink((view.trashFiles() + "/.hidden").c_str());
    // The running Dock has to notice the change by itself, so each try takes a new grab until the
    // colour changes.
    EXPECT_TRUE(eventually([&] { return iconColour(view.grab()) == empty; }));
    // The whole Trash folder goes and comes back.
    removeTree(view.trashFiles());
    // The new folder has the old path but is a different folder to the filesystem. A watch tied to
    // the removed one would never report letter.txt.
    makeFolders(view.trashFiles());
    writeFile(view.trashFiles() + "/letter.txt", "x");
    EXPECT_TRUE(eventually([&] { return iconColour(view.grab()) == full; }));
    EXPECT_EQ(0, view.stopDock());
}

// The scale is kept as text because it goes into the environment and the test's name as written;
// only the width check turns it into a number.
struct RatioCase {
    const char* scale;
    bool doubleResolution;
};
// GoogleTest finds this by its name and prints the scale in its messages instead of the raw bytes
// of the struct.
void PrintTo(const RatioCase& ratio, std::ostream* out) { *out << "scale " << ratio.scale; }

class DockResolutionTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(DockResolutionTest, DoubleResolutionPicturesAboveOnePointFive)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    view.startDock({std::string("QT_SCALE_FACTOR=") + GetParam().scale});
    const QImage grab = view.grab();
    // The width shows that the scale really reached the Dock. Without this check the
    // single-resolution cases could pass with the factor ignored.
    EXPECT_EQ(qRound(kDockWindowWidth * std::stod(GetParam().scale)), grab.width());
    EXPECT_EQ(slotColour(fixtureColours(0), false, GetParam().doubleResolution, false), iconColour(grab));
    EXPECT_EQ(slotColour(fixtureColours(0), false, GetParam().doubleResolution, true), reflectionColour(grab));
    EXPECT_EQ(0, view.stopDock());
}

// The value 1.5 is the boundary and still expects the single-resolution pictures.
INSTANTIATE_TEST_SUITE_P(Ratios, DockResolutionTest,
                         ::testing::Values(RatioCase{"1", false}, RatioCase{"1.5", false}, RatioCase{"2", true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "1.5"
                             // becomes "scale1_5".
                             std::string name = std::string("scale") + info.param.scale;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(DockProcessTest, BrokenResourcesShowAnEmptySlot)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    // The bytes begin with the PNG signature, so the damage shows only when the rest is decoded.
    // Together with the removed reflection this covers a broken and a missing picture in one
    // start.
    writeFile(view.resources() + "/trashempty.png", "\x89PNG\r\n\x1a\n broken");
    ::unlink((view.resources() + "/trashemptyreflection.png").c_str());
    view.startDock();
    const QImage grab = view.grab();
    ASSERT_FALSE(grab.isNull());
    // With no picture to draw, the places of the icon and its reflection show the plain background
    // and floor.
    EXPECT_EQ(kDockBackgroundColor, iconColour(grab));
    EXPECT_EQ(kDockFloorColor, reflectionColour(grab));
    EXPECT_EQ(0, view.stopDock());
    EXPECT_NE(std::string::npos, view.dockLog().find("missing or broken: trashempty.png trashemptyreflection.png"))
        << view.dockLog();
}

TEST(DockProcessTest, AnEmptyResourceFolderStillShowsTheDock)
{
    DockView view;
    removeTree(view.resources());
    view.startDock();
    const QImage grab = view.grab();
    EXPECT_EQ(kDockBackgroundColor, iconColour(grab));
    EXPECT_EQ(kDockFloorColor, reflectionColour(grab));
    EXPECT_EQ(0, view.stopDock());
}

}  // namespace

namespace {

// A real X server without a screen, on a display of its own.
class VirtualDisplay {
public:
    // Tries display numbers in steps of 7 from a start derived from the process id, so that test
    // processes running side by side seldom meet. Process 1234 starts at 100 + 234 = 334 and goes
    // on with 341. The loop ends with the first server that comes up, or at 1000 with pid_ still
    // 0, which isRunning() reports.
    VirtualDisplay()
    {
        for (int number = 100 + ::getpid() % 500; number < 1000 && !pid_; number += 7) {
            // A lock file means that a server has, or had, this number.
            if (pathExists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            display_ = ":" + std::to_string(number);
            pid_ = startProcess({"Xvfb", display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                                "/dev/null");
            // The socket shows that clients can connect. If it does not appear within five
            // seconds, the process is ended and reaped, and pid_ goes back to 0 so that the loop
            // tries the next number.
            if (!eventually([&] { return pathExists("/tmp/.X11-unix/X" + std::to_string(number)); },
                            std::chrono::milliseconds(5000))) {
                ::kill(pid_, SIGTERM);
                waitForChild(pid_);
                pid_ = 0;
            }
        }
    }
    ~VirtualDisplay()
    {
        if (!pid_) return;
        ::kill(pid_, SIGTERM);
        waitForChild(pid_);
    }
    bool isRunning() const { return pid_ != 0; }
    const std::string& display() const { return display_; }

private:
    std::string display_;
    pid_t pid_ = 0;
};

bool haveCommand(const std::string& name)
{
    // "command -v" is built into the shell and so needs sh. The name goes into the script unquoted
    // and must be a plain word.
    return runProcess({"sh", "-c", "command -v " + name}).status == 0;
}

TEST(DockWindowOnXTest, ATitledStripAlongTheBottomOfTheScreenWithTheTrashAtItsRightEnd)
{
    for (const char* tool : {"Xvfb", "xdotool", "import"})
        if (!haveCommand(tool)) GTEST_SKIP() << tool << " is not installed";
    VirtualDisplay x;
    ASSERT_TRUE(x.isRunning());
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    view.startDock({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display()});

    // --sync waits until the window is visible, and --shell prints the geometry as NAME=value
    // lines for the parser below.
    const ProcessResult geometry = runProcess(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Dock$", "getwindowgeometry", "--shell"},
        {"DISPLAY=" + x.display()});
    ASSERT_EQ(0, geometry.status) << geometry.output;
    std::map<std::string, int> values;
    std::istringstream lines(geometry.output);
    // Keeps the lines that hold an equals sign: "HEIGHT=90" stores 90 under HEIGHT. A name that
    // was not printed reads as 0 later, because operator[] adds it.
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
    EXPECT_EQ(kDockWindowWidth, values["WIDTH"]);
    EXPECT_EQ(kDockWindowHeight, values["HEIGHT"]);
    // The virtual screen is 768 pixels high, so the window's top edge plus its height must come to
    // exactly that.
    EXPECT_EQ(768, values["Y"] + values["HEIGHT"]) << "along the bottom";

    TemporaryFolder shots;
    const std::string shot = shots / "screen.png";
    // Capturing the root window makes picture coordinates equal to screen coordinates, which is
    // why the window's position is added to the icon's below.
    ASSERT_EQ(0, runProcess({"import", "-window", "root", shot}, {"DISPLAY=" + x.display()}).status);
    const QImage screen(QString::fromStdString(shot));
    ASSERT_FALSE(screen.isNull());
    const int iconX = values["X"] + kDockIconRect.x + kDockIconSide / 2;
    const int iconY = values["Y"] + kDockIconRect.y + kDockIconSide / 2;
    // Forcing the alpha bits on leaves only red, green and blue to compare, whatever alpha the
    // screenshot carries.
    EXPECT_EQ(fixtureColours(0).perSlot[static_cast<std::size_t>(DockTrashSlot::empty)],
              screen.pixel(iconX, iconY) | 0xff000000u);
    EXPECT_EQ(0, view.stopDock());
}

// The display with openbox managing its windows, as on a desktop: it focuses each
// new window that may take the focus.
class ManagedDisplay : public VirtualDisplay {
public:
    ManagedDisplay()
    {
        // There is nothing to manage without a server; the tests assert isRunning() right after
        // construction.
        if (!isRunning()) return;
        // Home, configuration and cache all point into the scratch folder, so the settings of the
        // user running the tests do not change how openbox behaves.
        const std::vector<std::string> environment = {"DISPLAY=" + display(), "HOME=" + home_.path(),
                                                      "XDG_CONFIG_HOME=" + (home_ / "config"),
                                                      "XDG_CACHE_HOME=" + (home_ / "cache")};
        // With exec the shell becomes openbox, so the stored pid is openbox itself and SIGTERM
        // reaches it. The redirection sends its standard output to the log as well, since
        // startProcess redirects only standard error.
        openbox_ = startProcess({"sh", "-c", "exec openbox >&2"}, environment, home_ / "openbox.log");
        // A window manager sets this property on the root window once it is in charge; until then
        // xprop prints no "window id".
        if (!eventually([&] { return x({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                                     std::string::npos; })) {
            ADD_FAILURE() << "openbox did not start: " << readFile(home_ / "openbox.log");
        }
    }
    // Ends the other window and then openbox while the X server still runs, because the base class
    // destructor comes later. The scratch folder also outlives both processes, as members are
    // destroyed after this body.
    ~ManagedDisplay()
    {
        for (const pid_t pid : {other_, openbox_}) {
            if (!pid) continue;
            ::kill(pid, SIGTERM);
            waitForChild(pid);
        }
    }

    // The output of an X client run on this display, or "" when it failed.
    std::string x(const std::vector<std::string>& arguments) const
    {
        const ProcessResult result = runProcess(arguments, {"DISPLAY=" + display()});
        return result.status == 0 ? result.output : std::string();
    }
    // The first visible window whose name matches `pattern` once there is one, or ""
    // (xdotool's own --sync would wait for ever).
    std::string visibleWindow(const std::string& pattern) const
    {
        std::string found;
        // The lambda stores each answer in found, so the last one is still there after the wait,
        // and it is empty if the time ran out.
        eventually([&] { return !(found = x({"xdotool", "search", "--onlyvisible", "--name", pattern})).empty(); });
        // xdotool prints one window per line. If there is no newline, find returns npos and substr
        // keeps the whole text.
        return found.substr(0, found.find('\n'));
    }
    // Cuts off the newline so that the number can be compared as text with the results of
    // visibleWindow() and activeWindow().
    std::string focus() const
    {
        const std::string window = x({"xdotool", "getwindowfocus"});
        return window.substr(0, window.find('\n'));
    }
    // _NET_ACTIVE_WINDOW, in decimal as xdotool names windows.
    std::string activeWindow() const
    {
        const std::string line = x({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
        const std::size_t hex = line.find("0x");
        // Base 16 accepts the 0x prefix: "0x1400003" becomes "20971523", the form xdotool uses. A
        // line without a hexadecimal number gives "".
        return hex == std::string::npos ? std::string() : std::to_string(std::stoul(line.substr(hex), nullptr, 16));
    }
    // Looks for the window in the list of clients that the window manager keeps on the root
    // window. xprop puts commas between the numbers; stoul stops at one, so "0x1400003," still
    // gives 20971523. The test for 0x comes first because stoul would throw on the ordinary words
    // in the line.
    bool manages(const std::string& window) const
    {
        std::istringstream list(x({"xprop", "-root", "_NET_CLIENT_LIST"}));
        for (std::string word; list >> word;)
            if (word.rfind("0x", 0) == 0 && std::to_string(std::stoul(word, nullptr, 16)) == window) return true;
        return false;
    }

    // A window of another program, which the window manager focuses as it maps: the
    // window the user works in.
    std::string startOtherWindow()
    {
        // There is room for one pid only, so this is meant to be called once for each display.
        other_ = startProcess({"xmessage", "-title", "Work", "the window in use"}, {"DISPLAY=" + display()},
                              home_ / "xmessage.log");
        const std::string window = visibleWindow("^Work$");
        // Waiting for the focus here gives the later checks a known starting point.
        if (!eventually([&] { return focus() == window; })) ADD_FAILURE() << "openbox did not focus " << window;
        return window;
    }

private:
    TemporaryFolder home_;
    pid_t openbox_ = 0;
    pid_t other_ = 0;
};

// Stops at the first tool that is not installed and leaves its name in missing for the skip
// message. When all are there, missing is left as it was.
bool haveTools(std::initializer_list<const char*> tools, std::string& missing)
{
    for (const char* tool : tools)
        if (!haveCommand(tool)) return missing = tool, false;
    return true;
}

// The window of the Dock once the window manager has taken it on.
std::string managedDockWindow(const ManagedDisplay& x)
{
    const std::string window = x.visibleWindow("^Dock$");
    // A visible window may not have been taken on yet, and a focus check made that early would
    // prove nothing. An empty result means that one of the two waits ran out.
    if (window.empty() || !eventually([&] { return x.manages(window); })) return {};
    return window;
}

// True when the focus stays on `window` for a while: a change comes at once if it comes.
bool focusStaysOn(const ManagedDisplay& x, const std::string& window)
{
    // Waits for the opposite: a change ends the wait early and gives false, while a full second
    // without one gives true. Input focus and active window are both checked, as one may move
    // without the other.
    return !eventually([&] { return x.focus() != window || x.activeWindow() != window; },
                       std::chrono::milliseconds(1000));
}

TEST(DockWindowOnXTest, ADockWindowThatLeavesTheFocusWhereItIsEachTimeTheDockStarts)
{
    std::string missing;
    if (!haveTools({"Xvfb", "xdotool", "xprop", "openbox", "xmessage"}, missing)) GTEST_SKIP() << missing << " is not installed";
    ManagedDisplay x;
    ASSERT_TRUE(x.isRunning());
    // Another window must hold the focus before the Dock starts, or there would be none for it to
    // take.
    const std::string work = x.startOtherWindow();
    ASSERT_FALSE(work.empty());
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    for (const char* start : {"first start", "restart"}) {
        SCOPED_TRACE(start);
        view.startDock({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display()});
        const std::string dock = managedDockWindow(x);
        ASSERT_FALSE(dock.empty()) << view.dockLog();
        // The comparison is exact, down to the newline, so the window must have this type and no
        // second one beside it.
        EXPECT_EQ("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DOCK\n",
                  x.x({"xprop", "-id", dock, "_NET_WM_WINDOW_TYPE"}));
        // This hint tells the window manager that the window does not want the keyboard focus.
        EXPECT_NE(std::string::npos,
                  x.x({"xprop", "-id", dock, "WM_HINTS"}).find("Client accepts input or input focus: False"));
        EXPECT_TRUE(focusStaysOn(x, work)) << "the focus went to " << x.focus();
        // Not even a click on it takes the focus.
        x.x({"xdotool", "mousemove", "--window", dock, "40", "40", "click", "1"});
        EXPECT_TRUE(focusStaysOn(x, work)) << "the focus went to " << x.focus();
        // The Dock must have ended before the next round, so that the second start finds no window
        // of the first.
        EXPECT_EQ(0, view.stopDock());
    }
}

// The Dock's menu is open while a second window of the Dock's class is visible.
bool menuIsOpen(const ManagedDisplay& x, const std::string& dock)
{
    // The answer is empty when xdotool fails, and that counts as a closed menu.
    std::istringstream windows(x.x({"xdotool", "search", "--onlyvisible", "--class", "^Dock$"}));
    for (std::string window; windows >> window;)
        if (window != dock) return true;
    return false;
}

// A right click on the Dock, once any menu before it has closed; true once its menu is
// open. Qt lets go of the last menu's pointer grab a moment after its window goes, and
// a click in that moment reaches nothing: then the click is made again.
bool openMenu(const ManagedDisplay& x, const std::string& dock)
{
    // A menu still closing would otherwise be taken for the one that the next click opens.
    if (!eventually([&] { return !menuIsOpen(x, dock); })) return false;
    // Three attempts of up to three seconds each limit the wait to about nine seconds when no menu
    // comes.
    for (int attempt = 0; attempt < 3; ++attempt) {
        x.x({"xdotool", "mousemove", "--window", dock, "40", "40", "click", "3"});
        if (eventually([&] { return menuIsOpen(x, dock); }, std::chrono::milliseconds(3000))) return true;
    }
    return false;
}

TEST(DockWindowOnXTest, ARightClickOpensTheMenuWhoseEntriesAskTheSessionForAnEditorAndQuit)
{
    std::string missing;
    if (!haveTools({"Xvfb", "xdotool", "xprop", "openbox", "xmessage"}, missing)) GTEST_SKIP() << missing << " is not installed";
    ManagedDisplay x;
    ASSERT_TRUE(x.isRunning());
    TemporaryFolder session;
    const std::string fifo = session / "requests";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // The test plays the session. Its reading end is open before the Dock starts, so the request
    // finds a reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    DockView view;
    view.startDock({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display(), "QV_SESSION_REQUESTS=" + fifo});
    const std::string dock = managedDockWindow(x);
    ASSERT_FALSE(dock.empty()) << view.dockLog();

    // The first entry, "Open Trash Editor".
    ASSERT_TRUE(openMenu(x, dock)) << "no menu after a right click";
    // Nothing is selected in a newly opened menu, so Down goes to the first entry and Return
    // triggers it.
    x.x({"xdotool", "key", "--delay", "50", "Down", "Return"});
    std::string request;
    EXPECT_TRUE(eventually([&] {
        char bytes[64];
        // With nothing to read the call returns 0 or -1 at once and the next try follows. Bytes
        // are collected over the tries, so a request that arrives in pieces is still recognised.
        const ssize_t n = ::read(reader, bytes, sizeof bytes);
        if (n > 0) request.append(bytes, static_cast<std::size_t>(n));
        return request == "editor\n";
    })) << "the session read \"" << request << "\"";
    ::close(reader);

    // The last entry, "Quit".
    ASSERT_TRUE(openMenu(x, dock)) << "no menu after a right click";
    // Up from a menu without a selection wraps round to the last entry.
    x.x({"xdotool", "key", "--delay", "50", "Up", "Return"});
    // No signal is sent here: the Dock has to end by itself, with status 0, because of the Quit
    // entry.
    EXPECT_EQ(0, view.waitForDockToEnd()) << view.dockLog();
}

}  // namespace
