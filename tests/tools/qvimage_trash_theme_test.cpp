// qvimage trash-theme run as a process: the theme folder it writes, and its refusals.

#include "QVImageRun.h"
#include "platform/appkit/NSImage.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/TemporaryFolder.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The seed shifts the gradient sideways, so that full and empty pictures differ and a mix-up
// between them is noticed. A failed assertion here ends only this helper, not the test that called
// it.
void putPicture(const std::string& file, int seed, std::int64_t side = 256)
{
    const auto picture = bitmaptest::makeNSImage(bitmaptest::makePixels(
        side, side, [seed](std::int64_t x, std::int64_t y) { return bitmaptest::gradientPixel(x + seed, y); }));
    const auto png = picture->representations().front()->representationUsingType(NSPNGFileType);
    ASSERT_TRUE(png && png->writeToFile(file, true));
}

// An unreadable file gives empty Pixels, so a missing icon shows as a failed comparison.
bitmaptest::Pixels filePixels(const std::string& file)
{
    const auto image = NSImage::initWithContentsOfFile(file);
    if (!image) return {};
    return bitmaptest::pixelsOf(image->CGImageForProposedRect(nullptr, nullptr, nullptr).get());
}

}  // namespace

TEST(QVImageTrashThemeTest, WritesAThemeFolderThatInheritsTheNamedTheme)
{
    TemporaryFolder root;
    // The destination has to exist beforehand; trash-theme refuses a missing one, as the failure
    // rows below show.
    std::filesystem::create_directory(root / "icons");
    putPicture(root / "full.png", 3);
    putPicture(root / "empty.png", 4);

    // The last argument is optional and names the theme to inherit; the second run leaves it out
    // and must fall back to hicolor.
    const QVImageOutcome withBase = runQVImage(root, {"trash-theme", "full.png", "empty.png", "icons", "mine", "Adwaita"});
    ASSERT_EQ(withBase.status, 0) << withBase.err;
    const QVImageOutcome plain = runQVImage(root, {"trash-theme", "full.png", "empty.png", "icons", "plain"});
    ASSERT_EQ(plain.status, 0) << plain.err;

    const std::string index = readText(root / "icons/mine/index.theme");
    // The newlines on both sides make this match a whole line of the index.
    EXPECT_NE(index.find("\nInherits=Adwaita\n"), std::string::npos) << index;
    EXPECT_NE(index.find("Name=Trash Editor (Adwaita)\n"), std::string::npos) << index;
    EXPECT_NE(readText(root / "icons/plain/index.theme").find("\nInherits=hicolor\n"), std::string::npos);
    // The sources are already 256 by 256, so the icons of that size must match them pixel for
    // pixel. The smaller 22 by 22 icon is resampled, so only its width is checked.
    bitmaptest::expectBitmapsEqual(filePixels(root / "icons/mine/256x256/places/user-trash-full.png"),
                                   filePixels(root / "full.png"));
    bitmaptest::expectBitmapsEqual(filePixels(root / "icons/mine/256x256/places/user-trash.png"),
                                   filePixels(root / "empty.png"));
    EXPECT_EQ(filePixels(root / "icons/mine/22x22/places/user-trash.png").width, 22);
    // Comparing the full set of names also catches a working folder left beside the two themes.
    EXPECT_EQ(namesIn(root / "icons"), (std::set<std::string>{"mine", "plain"}));
}

TEST(QVImageTrashThemeTest, FailuresAndUsageErrorsLeaveTheFolderAsItWas)
{
    TemporaryFolder root;
    std::filesystem::create_directories(root / "icons/taken");
    putPicture(root / "good.png", 1);
    putPicture(root / "small.png", 2, 128);
    // The first six rows are refused with status 1: a picture only 128 pixels wide, a missing one,
    // a name already taken, a name starting with a dot, a base theme with a comma, and a missing
    // destination. The last two have one argument too few and one too many, which gives status 2.
    const std::pair<std::vector<std::string>, int> rows[] = {
        {{"trash-theme", "good.png", "small.png", "icons", "new"}, 1},
        {{"trash-theme", "good.png", "missing.png", "icons", "new"}, 1},
        {{"trash-theme", "good.png", "good.png", "icons", "taken"}, 1},
        {{"trash-theme", "good.png", "good.png", "icons", ".hidden"}, 1},
        {{"trash-theme", "good.png", "good.png", "icons", "new", "A,B"}, 1},
        {{"trash-theme", "good.png", "good.png", "no-such-folder", "new"}, 1},
        {{"trash-theme", "good.png", "good.png", "icons"}, 2},
        {{"trash-theme", "good.png", "good.png", "icons", "new", "A", "extra"}, 2},
    };
    for (const auto& [arguments, status] : rows) {
        const QVImageOutcome outcome = runQVImage(root, arguments);
        EXPECT_EQ(outcome.status, status) << arguments.size() << " " << arguments.back();
        EXPECT_FALSE(outcome.err.empty()) << arguments.back();
    }
    // All rows share one folder, so anything left behind by any of them would still be here after
    // the loop.
    EXPECT_EQ(namesIn(root / "icons"), std::set<std::string>{"taken"});
    // The refused name belongs to a folder that was there before, and it must not have been
    // written into.
    EXPECT_TRUE(namesIn(root / "icons/taken").empty());
}
