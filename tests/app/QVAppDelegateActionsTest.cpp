/*
 * Presses the buttons of a launched window and checks what follows in the wells, in the Dock and
 * backup folders, in the alerts, in the log and in the status line. A test prepares the folders
 * before launch() when the app should start from them, and after it when they should change behind
 * the app's back. It then fills the input wells, creates an AlertAnswerer where an alert may open,
 * and calls press(). Pictures are built from seeds, so two sets can be told apart by their pixels.
 * Where nothing may change, folder bytes and image pointers taken before the press are compared
 * with those after it.
 */
#include "app/AppTestSupport.h"

#include "app/QVAlertTexts.h"
#include "platform/foundation/NSAtomicWrite.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/graphics/CGImage.h"
#include "platform/ui/UITestSupport.h"
#include "trash/QVSimpleTrashIcon.h"

#include <QMainWindow>
#include <QStatusBar>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Opaque, so that its pixels survive the trip through a PNG file exactly.
std::shared_ptr<NSImage> opaqueImage(std::size_t size, std::uint8_t seed)
{
    // Four bytes to a pixel, in the order alpha, red, green, blue that the ARGB call below takes.
    std::vector<std::uint8_t> pixels(size * size * 4);
    for (std::size_t i = 0; i < size * size; ++i) {
        // With full alpha the premultiplied colours equal the plain ones, so no conversion can
        // round them.
        pixels[i * 4] = 255;
        // The cast keeps the low eight bits, so red wraps: with seed 3, pixel 84 gives 84 * 3 + 3
        // = 255, and pixel 85 gives 258, stored as 2.
        pixels[i * 4 + 1] = static_cast<std::uint8_t>(i * 3 + seed);
        // i / size is the row. For size 256 and seed 3, pixel 512 lies in row 2 and gets 2 + 15 =
        // 17.
        pixels[i * 4 + 2] = static_cast<std::uint8_t>(i / size + seed * 5);
        // Blue is the bare seed in every pixel, so two pictures of one size with different seeds
        // differ everywhere.
        pixels[i * 4 + 3] = seed;
    }
    CFRef<CGImage> image = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(size, size, std::move(pixels)));
    return NSImage::initWithCGImage(image.get(), CGSize{0, 0});
}

// Expects exactly one alert and compares all its parts. A failed ASSERT leaves only this helper,
// so the calling test goes on with its own checks. An omitted detail means that the alert must
// have none.
void expectAlert(const AlertAnswerer& answerer, const char* title, const char* message, QStringList buttons,
                 const char* defaultButton, const std::string& detail = {})
{
    // Guards the index below, which needs a recorded alert.
    ASSERT_EQ(answerer.seen().size(), 1u);
    const SeenAlert& alert = answerer.seen()[0];
    // The window is named after the application; the title is the alert's heading.
    EXPECT_EQ(alert.title, "Trash Editor");
    EXPECT_EQ(alert.text, title);
    EXPECT_EQ(alert.informativeText, message);
    QStringList shown = alert.buttons;
    // Both lists are sorted, so the order in which the alert lists its buttons does not matter;
    // buttons is a copy and may be changed.
    shown.sort();
    buttons.sort();
    EXPECT_EQ(shown, buttons);
    EXPECT_EQ(alert.defaultButton, defaultButton);
    EXPECT_EQ(alert.detailText.toStdString(), detail);
}

// Title, message and button are the same for each bad input; the detail alone tells which well is
// at fault.
void expectInputError(const AlertAnswerer& answerer, const std::string& detail)
{
    expectAlert(answerer, "Error",
                "There was an error processing your input. You must set both images, and they must be 256x256.",
                {"OK"}, "OK", detail);
}

// A failed set and a failed restore show this same alert and differ from other failures by the
// detail.
void expectOverwriteError(const AlertAnswerer& answerer, const std::string& detail)
{
    expectAlert(answerer, "Error", "Failed to overwrite resource.", {"OK"}, "OK", detail);
}

// Makes the Dock's resource folder impossible to read or write, even for the superuser.
void replaceDockFolderByAFile()
{
    // The folder has to go before a file can take its name. Permission bits would not stop the
    // superuser, but a path that leads through a plain file fails for everybody with "Not a
    // directory".
    fs::remove_all(kDock);
    writeText(kDock, "a file where the folder was");
}

class ActionsTest : public AppTest {};

// One pair of pictures that must be refused; a size is the side of a square.
struct InputCase {
    const char* name;
    std::size_t fullSize, emptySize;  // 0: the well stays empty
    const char* detail;               // names each well that is wrong, and how
};

// googletest finds this overload through the argument's type and prints the name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class BadInputTest : public AppTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(BadInputTest, ShowsTheInputErrorAndTouchesNothing)
{
    launch();
    auto dockFiles = bytesInFolder(kDock);
    // Kept as a pointer: the comparison at the end fails even if the well was set again to an
    // equal picture.
    auto shown = well("currentImage")->image();
    // A size of 0 skips the call, so the well stays as the launch left it, which is empty.
    if (GetParam().fullSize) well("fullImage")->setImage(opaqueImage(GetParam().fullSize, 1));
    if (GetParam().emptySize) well("emptyImage")->setImage(opaqueImage(GetParam().emptySize, 2));

    AlertAnswerer answerer({"OK"});
    press("setIconButton");

    expectInputError(answerer, GetParam().detail);
    EXPECT_EQ(bytesInFolder(kDock), dockFiles);
    EXPECT_EQ(well("currentImage")->image(), shown);
    // A successful set restarts the Dock and removes this cache, so neither may have happened
    // here.
    EXPECT_TRUE(dockProcesses().empty());
    EXPECT_TRUE(fs::exists(kOtherUsersCache));
}

// Each row has at least one well that is empty or of the wrong size. 255 and 257 lie directly
// beside the limit, and where both wells are wrong the detail has a line for each, the full one
// first.
const InputCase kBadInputs[] = {
    {"BothWellsEmpty", 0, 0, "Full Trash: the well is empty.\nEmpty Trash: the well is empty."},
    {"FullWellEmpty", 0, 256, "Full Trash: the well is empty."},
    {"EmptyWellEmpty", 256, 0, "Empty Trash: the well is empty."},
    {"BothTooSmall", 128, 128,
     "Full Trash: the picture is 128x128 pixels, not 256x256.\n"
     "Empty Trash: the picture is 128x128 pixels, not 256x256."},
    {"OneTooLarge", 256, 257, "Empty Trash: the picture is 257x257 pixels, not 256x256."},
    {"OneEmptyOneTooSmall", 0, 255,
     "Full Trash: the well is empty.\nEmpty Trash: the picture is 255x255 pixels, not 256x256."},
};
// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, SettingANewTrashWritesFourFilesShowsItAndRestartsTheDock)
{
    launch();
    // Two seeds, so that a mix-up of full and empty shows in the pixels.
    auto full = opaqueImage(256, 3), empty = opaqueImage(256, 4);
    well("fullImage")->setImage(full);
    well("emptyImage")->setImage(empty);
    // It has no answers to give, as no alert is expected, but it would record one that opened.
    AlertAnswerer answerer;

    press("setIconButton");

    EXPECT_TRUE(answerer.seen().empty());
    EXPECT_EQ(namesIn(kDock), kFourNames);
    FolderPixels dock = pixelsInFolder(kDock);
    EXPECT_EQ(dock["trashfull@2x.png"], pixelsOf(full.get()));
    EXPECT_EQ(dock["trashempty@2x.png"], pixelsOf(empty.get()));
    // The small picture has half the side, 256 / 2 = 128, so 128 * 128 * 4 = 65536 bytes.
    EXPECT_EQ(dock["trashempty.png"].size(), 128u * 128u * 4u);
    ASSERT_TRUE(delegate()->current());
    // These compare pointers: the app keeps the very object from the input well and does not read
    // the written file back.
    EXPECT_EQ(delegate()->current()->empty2x(), empty);
    EXPECT_EQ(well("currentImage")->image(), empty);
    // After a first launch both are one object; a set has to replace the current one and leave the
    // backup.
    EXPECT_NE(delegate()->backup(), delegate()->current());
    EXPECT_FALSE(fs::exists(kOtherUsersCache));
    EXPECT_TRUE(waitForADock());
}

// A way to make a write to the Dock's folder fail. The function pointer takes a named function as
// well as a lambda without captures.
struct BrokenDockCase {
    const char* name;
    void (*breakDock)();
    const char* detail;  // the file that could not be written, and the system's reason
};

void PrintTo(const BrokenDockCase& c, std::ostream* out) { *out << c.name; }

const BrokenDockCase kBrokenDocks[] = {
    {"FolderReplacedByAFile", replaceDockFolderByAFile,
     "Could not write /System/Library/CoreServices/Dock.app/Contents/Resources/trashempty@2x.png: Not a directory."},
    {"AFolderStandsAsTheFullPicture",
     [] {
         // The picture must be removed first, because a folder cannot be created where a file
         // stands. The inner folder keeps the new one from being empty, so it cannot simply be
         // removed or replaced either.
         fs::remove(kDock + "/trashfull@2x.png");
         fs::create_directories(kDock + "/trashfull@2x.png/inside");
     },
     "Could not write /System/Library/CoreServices/Dock.app/Contents/Resources/trashfull@2x.png: Is a directory."},
};

class BrokenDockTest : public AppTest, public ::testing::WithParamInterface<BrokenDockCase> {};

TEST_P(BrokenDockTest, ShowsTheOverwriteErrorNamingTheFileOnSetAndRestore)
{
    launch();
    auto shown = well("currentImage")->image();
    auto current = delegate()->current();
    // Comes after the launch, so the app holds a good backup and a good current set, and only the
    // later write fails.
    GetParam().breakDock();
    well("fullImage")->setImage(opaqueImage(256, 5));
    well("emptyImage")->setImage(opaqueImage(256, 6));

    // Both buttons meet the same broken Dock. Each round has its own answerer, as expectAlert
    // wants exactly one alert, and the checks after it show that the app still holds the set it
    // had.
    for (const char* button : {"setIconButton", "restoreButton"}) {
        AlertAnswerer answerer({"<Return>"});
        press(button);
        expectOverwriteError(answerer, GetParam().detail);
        EXPECT_EQ(well("currentImage")->image(), shown) << button;
        EXPECT_EQ(delegate()->current(), current) << button;
        EXPECT_TRUE(dockProcesses().empty()) << button;
        EXPECT_TRUE(fs::exists(kOtherUsersCache)) << button;
    }
}
INSTANTIATE_TEST_SUITE_P(Breakages, BrokenDockTest, ::testing::ValuesIn(kBrokenDocks),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is the reply to the question: the Cancel button itself, or a key that must come to
// the same.
class DeclinedBackupTest : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeclinedBackupTest, ChangesNothing)
{
    launch();
    // A backup made in spite of the reply would lack this file, and the byte comparison below
    // would show it.
    fs::remove(kDock + "/trashfullreflection.png");  // the Dock changed since the backup
    auto backupFiles = bytesInFolder(kBackup);
    auto backup = delegate()->backup();
    auto shown = well("backupImage")->image();

    AlertAnswerer answerer({GetParam()});
    press("makeBackupButton");

    expectAlert(answerer, "Are you sure?",
                "There is already a backup. Making a new backup will overwrite the old one, so if you have replaced "
                "your old Trash icon you will not be able to get it back.",
                {"Cancel", "Continue"}, "Cancel");
    EXPECT_EQ(bytesInFolder(kBackup), backupFiles);
    EXPECT_EQ(delegate()->backup(), backup);
    EXPECT_EQ(well("backupImage")->image(), shown);
}
// The parameters contain angle brackets, which a test name may not, so names go by index: 0
// Cancel, 1 Return, 2 Escape. A new answer in the list needs a name here.
INSTANTIATE_TEST_SUITE_P(Answers, DeclinedBackupTest, ::testing::Values("Cancel", "<Return>", "<Escape>"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Cancel"
                                                                   : info.index == 1 ? "Return" : "Escape"); });

TEST_F(ActionsTest, AConfirmedBackupCopiesTheDockAndLeavesTheCurrentWell)
{
    launch();
    auto fresh = QVSimpleTrashIcon::trashWithFull(opaqueImage(256, 7), opaqueImage(256, 8));
    // Written past the running app, so the backup has to come from the folder and not from the set
    // the app holds in memory.
    ASSERT_TRUE(fresh->writeToDirectory(kDock));
    auto shown = well("currentImage")->image();

    AlertAnswerer answerer({"Continue"});
    press("makeBackupButton");

    ASSERT_EQ(answerer.seen().size(), 1u);
    // The backup from the launch had eight files, so the four reflection pictures of the old set
    // must be gone and not lie beside the new ones.
    EXPECT_EQ(namesIn(kBackup), kFourNames);
    EXPECT_TRUE(samePictures(pixelsInFolder(kBackup), pixelsInFolder(kDock)));
    EXPECT_EQ(pixelsOf(well("backupImage")->image().get()), pixelsOf(fresh->empty2x().get()));
    // The button changes the backup side only: the current well keeps its old picture although the
    // Dock has a new one.
    EXPECT_EQ(well("currentImage")->image(), shown);
    EXPECT_TRUE(dockProcesses().empty());
}

TEST_F(ActionsTest, AConfirmedBackupOfAnUnreadableDockDropsTheBackupUntilTheNextLaunch)
{
    launch();
    auto backupFiles = bytesInFolder(kBackup);
    // The launch has already made a good backup, so what fails below is reading the Dock for a new
    // one.
    replaceDockFolderByAFile();

    {
        // The block ends this answerer and the log capture before the second answerer is created.
        AlertAnswerer answerer({"Continue"});
        StandardErrorCapture log;
        press("makeBackupButton");
        EXPECT_EQ(log.text(), "Trash Editor: no backup was made. No Trash pictures could be read from " + kDock +
                                  ": it is not a folder that can be read.\n");
    }

    // The old files stay on disk while the app drops its backup from memory, so a restore has
    // nothing to write even though the folder is intact.
    EXPECT_EQ(bytesInFolder(kBackup), backupFiles);
    EXPECT_EQ(delegate()->backup(), nullptr);
    EXPECT_EQ(well("backupImage")->image(), nullptr);

    // A writable, empty folder stands there again, so the restore fails for want of a backup and
    // not because of the Dock. It must still be empty at the end.
    fs::remove(kDock);
    fs::create_directories(kDock);
    AlertAnswerer second({"OK"});
    press("restoreButton");
    // The folder is named as it was when the backup was read from it.
    expectOverwriteError(second,
                         "No Trash pictures could be read from " + kDock + ": it is not a folder that can be read.");
    EXPECT_TRUE(namesIn(kDock).empty());
}

// The flow ignores the result of the backup write, but a failure goes to the log.
TEST_F(ActionsTest, AConfirmedBackupThatCannotBeWrittenIsLoggedAndTheFlowGoesOn)
{
    // In place before the launch, so the launch's own backup write fails too. The capture starts
    // after the launch, and the log therefore holds the message of the button alone.
    writeText(kBackup, "a file, not a folder");
    launch();
    AlertAnswerer answerer({"Continue"});
    StandardErrorCapture log;
    press("makeBackupButton");

    EXPECT_EQ(log.text(), "Trash Editor: the backup in " + kBackup + " was not written. Could not write " + kBackup +
                              "/trashempty@2x.png: Not a directory.\n");
    EXPECT_EQ(readText(kBackup), "a file, not a folder");
    // The new backup lives in memory and is shown, although nothing reached the disk.
    ASSERT_TRUE(delegate()->backup());
    EXPECT_EQ(well("backupImage")->image(), delegate()->backup()->empty2x());
}

TEST_F(ActionsTest, RestoringASimpleBackupWritesItBackAndRestartsTheDock)
{
    // A readable backup is there before the launch, so the launch reads it and does not copy the
    // Dock; the two sets differ until the restore.
    auto saved = QVSimpleTrashIcon::trashWithFull(opaqueImage(256, 9), opaqueImage(256, 10));
    fs::create_directories(kBackup);
    ASSERT_TRUE(saved->writeToDirectory(kBackup));
    launch();

    press("restoreButton");

    // The Dock began with eight files, so restoring a set without reflections has to remove four
    // of them.
    EXPECT_EQ(namesIn(kDock), kFourNames);
    EXPECT_TRUE(samePictures(pixelsInFolder(kDock), pixelsInFolder(kBackup)));
    EXPECT_EQ(delegate()->current(), delegate()->backup());
    EXPECT_EQ(well("currentImage")->image(), delegate()->backup()->empty2x());
    EXPECT_FALSE(fs::exists(kOtherUsersCache));
    EXPECT_TRUE(waitForADock());
}

TEST_F(ActionsTest, RestoringAReflectiveBackupBringsBackAllEightPicturesExactly)
{
    // Taken before the launch, since the set below overwrites the Dock.
    FolderPixels original = pixelsInFolder(kDock);
    launch();
    FolderPixels backup = pixelsInFolder(kBackup);
    well("fullImage")->setImage(opaqueImage(256, 11));
    well("emptyImage")->setImage(opaqueImage(256, 12));
    press("setIconButton");
    // With the reflections gone from the Dock, the eight names after the restore can only come
    // from the backup.
    ASSERT_EQ(namesIn(kDock), kFourNames);

    press("restoreButton");

    EXPECT_EQ(namesIn(kDock), eightNames());
    EXPECT_TRUE(samePictures(pixelsInFolder(kDock), backup));
    EXPECT_TRUE(samePictures(doubleResolution(pixelsInFolder(kDock)), doubleResolution(original)));
    EXPECT_EQ(delegate()->current(), delegate()->backup());
}

TEST_F(ActionsTest, TheBackupKeepsTheDocksOwnFilesAndARestoreBringsThemBackByteForByte)
{
    // The Dock's small pictures drawn apart from its large ones, as a Dock's may be.
    auto original = QVSimpleTrashIcon::trashWithFull(opaqueImage(256, 21), opaqueImage(256, 22));
    ASSERT_TRUE(original->writeToDirectory(kDock));
    // The small files come from seeds 23 and 24 and the large ones from 21 and 22, so small
    // pictures made by scaling the large ones down would have other bytes.
    const auto small = QVSimpleTrashIcon::trashWithFull(opaqueImage(256, 23), opaqueImage(256, 24));
    ASSERT_TRUE(NSWriteFileAtomically(kDock + "/trashfull.png", pngData(small->full().get())->bytes()));
    ASSERT_TRUE(NSWriteFileAtomically(kDock + "/trashempty.png", pngData(small->empty().get())->bytes()));
    const auto dockFiles = bytesInFolder(kDock);
    launch();
    EXPECT_EQ(bytesInFolder(kBackup), dockFiles);
    well("fullImage")->setImage(opaqueImage(256, 11));
    well("emptyImage")->setImage(opaqueImage(256, 12));
    press("setIconButton");
    // Proves that the set changed the Dock; otherwise the last check would pass without any
    // restore.
    ASSERT_NE(bytesInFolder(kDock), dockFiles);

    press("restoreButton");

    EXPECT_EQ(bytesInFolder(kDock), dockFiles);
}

// What the status line says after each button: what was done, and where.
struct StatusCase {
    const char* name;
    std::function<void()> prepare;  // before the launch
    const char* button;
    QStringList answers;  // to the alerts the button brings up
    std::string status;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

const StatusCase kStatusCases[] = {
    {"SetNewTrash", [] {}, "setIconButton", {}, "New Trash set: " + kDock + "."},
    {"RestoreBackup", [] {}, "restoreButton", {}, "Backup restored: " + kDock + "."},
    {"MakeBackup", [] {}, "makeBackupButton", {"Continue"}, "Backup made: " + kBackup + "."},
    {"MakeBackupThatCannotBeWritten", [] { writeText(kBackup, "a file, not a folder"); }, "makeBackupButton",
     {"Continue"},
     "No backup was made in " + kBackup + ". Could not write " + kBackup + "/trashempty@2x.png: Not a directory."},
};

class StatusLineTest : public AppTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLineTest, SaysWhatWasDoneAndWhere)
{
    GetParam().prepare();
    launch();
    // Only the set button uses these pictures; they are there in each case to keep the steps the
    // same.
    well("fullImage")->setImage(opaqueImage(256, 3));
    well("emptyImage")->setImage(opaqueImage(256, 4));
    auto* main = qobject_cast<QMainWindow*>(window());
    ASSERT_TRUE(main);
    // Removes what came before, so the text found at the end was written by the button.
    main->statusBar()->clearMessage();
    {
        AlertAnswerer answerer(GetParam().answers);
        StandardErrorCapture log;
        press(GetParam().button);
        // One answer stands for one alert: set and restore have an empty list and must open none.
        EXPECT_EQ(answerer.seen().size(), static_cast<std::size_t>(GetParam().answers.size()));
    }
    EXPECT_EQ(main->statusBar()->currentMessage().toStdString(), GetParam().status);
}
INSTANTIATE_TEST_SUITE_P(Buttons, StatusLineTest, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, DefaultPicturesFillOnlyTheInputWells)
{
    launch();
    auto dockFiles = bytesInFolder(kDock);
    auto backupFiles = bytesInFolder(kBackup);

    press("defaultPicturesButton");

    std::string resources = QV_BINARY_DIR "/tests/app/Resources";
    // Stops here if a well is empty, as the lines below read the pixels through its pointer.
    ASSERT_TRUE(well("fullImage")->image() && well("emptyImage")->image());
    EXPECT_EQ(pixelsOf(well("fullImage")->image().get()),
              pixelsOf(NSImage::initWithContentsOfFile(resources + "/trashfull@2x.png").get()));
    EXPECT_EQ(pixelsOf(well("emptyImage")->image().get()),
              pixelsOf(NSImage::initWithContentsOfFile(resources + "/trashempty@2x.png").get()));
    // Two equal resource files would let a mix-up of the wells pass the checks above.
    EXPECT_NE(pixelsOf(well("fullImage")->image().get()), pixelsOf(well("emptyImage")->image().get()));
    EXPECT_EQ(bytesInFolder(kDock), dockFiles);
    EXPECT_EQ(bytesInFolder(kBackup), backupFiles);
    EXPECT_TRUE(dockProcesses().empty());

    // The default pictures must be usable as they are: a set takes them without an alert and
    // writes their pixels.
    AlertAnswerer answerer;
    press("setIconButton");
    EXPECT_TRUE(answerer.seen().empty());
    EXPECT_EQ(pixelsInFolder(kDock)["trashfull@2x.png"], pixelsOf(well("fullImage")->image().get()));
}

}  // namespace
