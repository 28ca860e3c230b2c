// The Dock stand-in as a process, run inside a private filesystem view.

#include "DockView.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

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
    writeFile(view.trashFiles() + "/.hidden", "");
    view.startDock();
    const Colour full = slotColour(fixtureColours(0), true, false, false);
    const Colour empty = slotColour(fixtureColours(0), false, false, false);
    EXPECT_EQ(full, iconColour(view.grab()));
    EXPECT_EQ(slotColour(fixtureColours(0), true, false, true), reflectionColour(view.grab()));

    ::unlink((view.trashFiles() + "/.hidden").c_str());
    EXPECT_TRUE(eventually([&] { return iconColour(view.grab()) == empty; }));
    // The whole Trash folder goes and comes back.
    removeTree(view.trashFiles());
    makeFolders(view.trashFiles());
    writeFile(view.trashFiles() + "/letter.txt", "x");
    EXPECT_TRUE(eventually([&] { return iconColour(view.grab()) == full; }));
    EXPECT_EQ(0, view.stopDock());
}

struct RatioCase {
    const char* scale;
    bool doubleResolution;
};
void PrintTo(const RatioCase& ratio, std::ostream* out) { *out << "scale " << ratio.scale; }

class DockResolutionTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(DockResolutionTest, DoubleResolutionPicturesAboveOnePointFive)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    view.startDock({std::string("QT_SCALE_FACTOR=") + GetParam().scale});
    const QImage grab = view.grab();
    EXPECT_EQ(qRound(kDockWindowWidth * std::stod(GetParam().scale)), grab.width());
    EXPECT_EQ(slotColour(fixtureColours(0), false, GetParam().doubleResolution, false), iconColour(grab));
    EXPECT_EQ(slotColour(fixtureColours(0), false, GetParam().doubleResolution, true), reflectionColour(grab));
    EXPECT_EQ(0, view.stopDock());
}

INSTANTIATE_TEST_SUITE_P(Ratios, DockResolutionTest,
                         ::testing::Values(RatioCase{"1", false}, RatioCase{"1.5", false}, RatioCase{"2", true}),
                         [](const auto& info) {
                             std::string name = std::string("scale") + info.param.scale;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(DockProcessTest, BrokenResourcesShowAnEmptySlot)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    writeFile(view.resources() + "/trashempty.png", "\x89PNG\r\n\x1a\n broken");
    ::unlink((view.resources() + "/trashemptyreflection.png").c_str());
    view.startDock();
    const QImage grab = view.grab();
    ASSERT_FALSE(grab.isNull());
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
