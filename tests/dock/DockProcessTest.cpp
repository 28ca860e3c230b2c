// The Dock stand-in as a process, run inside a private filesystem view.

#include "DockView.h"

#include <algorithm>
#include <csignal>
#include <map>
#include <sstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The slot's enum value doubles as the index into perSlot, so a test can name a picture by its
// three properties.
Colour slotColour(const FixtureColours& colours, bool full, bool doubleResolution, bool reflection)
{
    return colours.perSlot[static_cast<std::size_t>(dockTrashSlotFor(full, doubleResolution, reflection))];
}

TEST(DockProcessTest, ReadsResourcesWithoutCacheThenKeepsShowingTheCache)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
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

    // Only the resources change between the two runs. The view keeps its /var/folders, so the
    // second Dock finds the cache of the first and must still show generation 0.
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
    // A hidden file counts as content, so the Dock has to start with the full picture.
    writeFile(view.trashFiles() + "/.hidden", "");
    view.startDock();
    const Colour full = slotColour(fixtureColours(0), true, false, false);
    const Colour empty = slotColour(fixtureColours(0), false, false, false);
    EXPECT_EQ(full, iconColour(view.grab()));
    EXPECT_EQ(slotColour(fixtureColours(0), true, false, true), reflectionColour(view.grab()));

    ::unlink((view.trashFiles() + "/.hidden").c_str());
    // The running Dock notices a change some time after it happens, so the test polls instead of
    // grabbing once.
    EXPECT_TRUE(eventually([&] { return iconColour(view.grab()) == empty; }));
    // The whole Trash folder goes and comes back.
    removeTree(view.trashFiles());
    // The Trash was already empty before its folder went, so only the new file can turn the icon
    // full again. This shows that the Dock also notices changes in a folder made anew at the same
    // path.
    makeFolders(view.trashFiles());
    writeFile(view.trashFiles() + "/letter.txt", "x");
    EXPECT_TRUE(eventually([&] { return iconColour(view.grab()) == full; }));
    EXPECT_EQ(0, view.stopDock());
}

struct RatioCase {
    const char* scale;
    bool doubleResolution;
};
// Found by GoogleTest through the argument type; without it a failure would print the struct as
// raw bytes.
void PrintTo(const RatioCase& ratio, std::ostream* out) { *out << "scale " << ratio.scale; }

class DockResolutionTest : public ::testing::TestWithParam<RatioCase> {};

// The limit itself still belongs to the single size: 1.5 expects the plain pictures and 2 the
// double ones.
TEST_P(DockResolutionTest, DoubleResolutionPicturesAboveOnePointFive)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    view.startDock({std::string("QT_SCALE_FACTOR=") + GetParam().scale});
    const QImage grab = view.grab();
    // The grab is measured in device pixels, so its width shows that the scale factor really
    // reached the Dock before the colours are judged.
    EXPECT_EQ(qRound(kDockWindowWidth * std::stod(GetParam().scale)), grab.width());
    EXPECT_EQ(slotColour(fixtureColours(0), false, GetParam().doubleResolution, false), iconColour(grab));
    EXPECT_EQ(slotColour(fixtureColours(0), false, GetParam().doubleResolution, true), reflectionColour(grab));
    EXPECT_EQ(0, view.stopDock());
}

INSTANTIATE_TEST_SUITE_P(Ratios, DockResolutionTest,
                         ::testing::Values(RatioCase{"1", false}, RatioCase{"1.5", false}, RatioCase{"2", true}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so 1.5 becomes scale1_5.
                             std::string name = std::string("scale") + info.param.scale;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(DockProcessTest, BrokenResourcesShowAnEmptySlot)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    // Starts like a PNG and then breaks off, so a look at the first bytes is not enough to reject
    // it.
    writeFile(view.resources() + "/trashempty.png", "\x89PNG\r\n\x1a\n broken");
    ::unlink((view.resources() + "/trashemptyreflection.png").c_str());
    view.startDock();
    const QImage grab = view.grab();
    ASSERT_FALSE(grab.isNull());
    // An empty slot lets what lies behind it show: the background at the icon, the floor at the
    // reflection.
    EXPECT_EQ(kDockBackgroundColor, iconColour(grab));
    EXPECT_EQ(kDockFloorColor, reflectionColour(grab));
    EXPECT_EQ(0, view.stopDock());
    EXPECT_NE(std::string::npos, view.dockLog().find("missing or broken: trashempty.png trashemptyreflection.png"))
        << view.dockLog();
}

TEST(DockProcessTest, AnEmptyResourceFolderStillShowsTheDock)
{
    DockView view;
    // The folder itself goes, not just its contents, so all eight pictures are missing at once.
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
    VirtualDisplay()
    {
        // Starting from the process id keeps test processes that run side by side apart: id 1234
        // gives 100 + 234 = 334, then 341, 348 and so on. If no number below 1000 works, pid_
        // stays 0 and isRunning reports it.
        for (int number = 100 + ::getpid() % 500; number < 1000 && !pid_; number += 7) {
            if (pathExists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            display_ = ":" + std::to_string(number);
            pid_ = startProcess({"Xvfb", display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                                "/dev/null");
            // The server makes its socket once it is up, so clients may connect after this. A
            // server that does not get there in five seconds is ended and reaped, and pid_ goes
            // back to 0 so that the loop tries the next number.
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
    // command is built into the shell, hence sh. The name goes into the shell line as it stands,
    // so pass a plain command name.
    return runProcess({"sh", "-c", "command -v " + name}).status == 0;
}

TEST(DockWindowOnXTest, ATitledStripAlongTheBottomOfTheScreenWithTheTrashAtItsRightEnd)
{
    for (const char* tool : {"Xvfb", "xdotool", "import"})
        if (!haveCommand(tool)) GTEST_SKIP() << tool << " is not installed";
    // Declared before the view, so it is destroyed after it and the display outlives the Dock that
    // draws on it.
    VirtualDisplay x;
    ASSERT_TRUE(x.isRunning());
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    view.startDock({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display()});

    // --sync makes xdotool wait until the window is there, so no polling is needed. --shell prints
    // one NAME=value pair a line for the loop below.
    const ProcessResult geometry = runProcess(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Dock$", "getwindowgeometry", "--shell"},
        {"DISPLAY=" + x.display()});
    ASSERT_EQ(0, geometry.status) << geometry.output;
    std::map<std::string, int> values;
    std::istringstream lines(geometry.output);
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
    // A name missing from the output reads as 0 from the map, so the comparison fails without a
    // special case.
    EXPECT_EQ(kDockWindowWidth, values["WIDTH"]);
    EXPECT_EQ(kDockWindowHeight, values["HEIGHT"]);
    // 768 is the screen height that VirtualDisplay gives to Xvfb.
    EXPECT_EQ(768, values["Y"] + values["HEIGHT"]) << "along the bottom";

    TemporaryFolder shots;
    const std::string shot = shots / "screen.png";
    ASSERT_EQ(0, runProcess({"import", "-window", "root", shot}, {"DISPLAY=" + x.display()}).status);
    const QImage screen(QString::fromStdString(shot));
    ASSERT_FALSE(screen.isNull());
    const int iconX = values["X"] + kDockIconRect.x + kDockIconSide / 2;
    const int iconY = values["Y"] + kDockIconRect.y + kDockIconSide / 2;
    // The fixture colours are opaque, so the alpha bits are forced on and only red, green and blue
    // decide.
    EXPECT_EQ(fixtureColours(0).perSlot[static_cast<std::size_t>(DockTrashSlot::empty)],
              screen.pixel(iconX, iconY) | 0xff000000u);
    EXPECT_EQ(0, view.stopDock());
}

}  // namespace
