/*
 * Checks what the launch makes of the Dock and backup folders: without a readable backup it copies
 * the Dock's pictures, and with one it reads both sets apart. Each test prepares the folders,
 * calls launch() and then looks at the delegate, the wells, the files and the log. Whether current
 * and backup are one object or two tells which way the launch took. One test swaps in a target
 * that records the reading threads, and another checks the buttons' shortcuts.
 */
#include "app/AppTestSupport.h"
#include "app/QVTargetChoice.h"

#include "platform/foundation/TemporaryFolder.h"
#include "platform/ui/UITestSupport.h"
#include "trash/QVDockTarget.h"
#include "trash/QVSimpleTrashIcon.h"

#include <QPushButton>

#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

class LaunchTest : public AppTest {};

struct FirstLaunchCase {
    const char* name;
    bool reflectiveDock;
    bool emptyBackupFolder;  // a folder with nothing readable in it, else no folder
};

void PrintTo(const FirstLaunchCase& c, std::ostream* out) { *out << c.name; }

class FirstLaunchTest : public AppTest, public ::testing::WithParamInterface<FirstLaunchCase> {};

TEST_P(FirstLaunchTest, CopiesTheDocksTrashIntoTheBackupAndShowsItTwice)
{
    // Without the reflections the Dock's eight pictures become a simple set of four. This has to
    // happen before dock is recorded and before the launch reads the folder.
    if (!GetParam().reflectiveDock)
        for (const std::string& name : kReflectionNames) fs::remove(kDock + "/" + name);
    if (GetParam().emptyBackupFolder) {
        fs::create_directories(kBackup);
        // The name is right but the content is no picture, so the launch has to treat the folder
        // as holding no backup and write over this file.
        writeText(kBackup + "/trashempty@2x.png", "not a picture");
    }
    FolderPixels dock = pixelsInFolder(kDock);

    StandardErrorCapture log;
    launch();

    EXPECT_EQ(log.text(), "") << "a backup that was written is not logged";
    // The mode is checked only where the launch created the folder; in the other case the test
    // made it.
    if (!GetParam().emptyBackupFolder) {
        EXPECT_EQ(permissionsOf(kBackup), 0755u);
    }
    EXPECT_EQ(namesIn(kBackup), GetParam().reflectiveDock ? eightNames() : kFourNames);
    EXPECT_TRUE(samePictures(doubleResolution(pixelsInFolder(kBackup)), doubleResolution(dock)));
    EXPECT_EQ(pixelsInFolder(kBackup).at("trashempty.png").size(), 128u * 128u * 4u);
    EXPECT_TRUE(samePictures(pixelsInFolder(kDock), dock));
    ASSERT_TRUE(delegate()->current());
    // The backup was just made from the Dock, so one object serves as both sets and both wells
    // show its picture.
    EXPECT_EQ(delegate()->current(), delegate()->backup());
    EXPECT_EQ(well("currentImage")->image(), delegate()->current()->empty2x());
    EXPECT_EQ(well("backupImage")->image(), delegate()->current()->empty2x());
    EXPECT_EQ(pixelsOf(well("currentImage")->image().get()), dock.at("trashempty@2x.png"));
    EXPECT_EQ(well("fullImage")->image(), nullptr);
    EXPECT_EQ(well("emptyImage")->image(), nullptr);
}

const FirstLaunchCase kFirstLaunches[] = {
    {"NoBackupFolderReflectiveDock", true, false},
    {"NoBackupFolderSimpleDock", false, false},
    {"BackupFolderWithoutAReadableSet", true, true},
};
INSTANTIATE_TEST_SUITE_P(Variants, FirstLaunchTest, ::testing::ValuesIn(kFirstLaunches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchTest, APlainFileAtTheBackupPathStaysAndBothWellsShowTheDock)
{
    // A path through a plain file fails with "Not a directory". The launch may not remove the file
    // to make room for its folder.
    writeText(kBackup, "a file, not a folder");
    StandardErrorCapture log;
    launch();
    // The launch goes on as if the backup had been written, but says that it was not.
    EXPECT_EQ(log.text(), "Trash Editor: the backup in " + kBackup + " was not written. Could not write " + kBackup +
                              "/trashempty@2x.png: Not a directory.\n");
    EXPECT_EQ(readText(kBackup), "a file, not a folder");
    ASSERT_TRUE(delegate()->current());
    EXPECT_EQ(delegate()->current(), delegate()->backup());
    EXPECT_EQ(well("backupImage")->image(), delegate()->current()->empty2x());
    EXPECT_EQ(pixelsOf(well("currentImage")->image().get()), pixelsInFolder(kDock).at("trashempty@2x.png"));
}

// The Dock's own target, noting on which thread each set is read.
class ReadRecordingDockTarget : public QVDockTarget {
public:
    // Belongs to the test and has to outlive the target, which keeps a reference to it. The lock
    // guards both lists, as they are filled from other threads.
    struct Reads {
        std::mutex lock;
        std::vector<std::thread::id> backup, current;
    };
    explicit ReadRecordingDockTarget(Reads& reads) : reads_(reads) {}
    std::shared_ptr<QVSimpleTrashIcon> readBackup(std::vector<QVUnreadFolder>& unread) override
    {
        // Notes the thread, then leaves the reading to the base class, so the launch works on real
        // results.
        note(reads_.backup);
        return QVDockTarget::readBackup(unread);
    }
    std::shared_ptr<QVSimpleTrashIcon> readCurrent(std::vector<QVUnreadFolder>& unread) override
    {
        note(reads_.current);
        return QVDockTarget::readCurrent(unread);
    }

private:
    void note(std::vector<std::thread::id>& threads)
    {
        const std::lock_guard<std::mutex> held(reads_.lock);
        threads.push_back(std::this_thread::get_id());
    }
    Reads& reads_;
};

TEST_F(LaunchTest, BothSetsAreReadOnceAwayFromTheWindowsThreadWhileTheWindowIsBuilt)
{
    // The order matters: the first round finds no backup and makes one, and the second round finds
    // that one on disk.
    for (const bool backupThere : {false, true}) {
        SCOPED_TRACE(backupThere ? "a backup" : "no backup yet");
        ReadRecordingDockTarget::Reads reads;
        QVChooseTrashTarget([&reads] { return std::make_unique<ReadRecordingDockTarget>(reads); });
        launch();
        // Takes the factory out again, because it refers to reads, which ends with this round.
        QVChooseTrashTarget({});
        const std::lock_guard<std::mutex> held(reads.lock);
        // One read each is expected in both rounds, so making a backup from the Dock must not read
        // the Dock a second time.
        ASSERT_EQ(reads.backup.size(), 1u);
        ASSERT_EQ(reads.current.size(), 1u);
        EXPECT_NE(reads.backup[0], std::this_thread::get_id());
        EXPECT_NE(reads.current[0], std::this_thread::get_id());
        ASSERT_TRUE(delegate()->current());
        ASSERT_TRUE(delegate()->backup());
        // In the first round both are one object; in the second they are two, although their
        // pictures were copied from one another.
        EXPECT_EQ(backupThere, delegate()->current() != delegate()->backup());
        EXPECT_EQ(pixelsOf(well("currentImage")->image().get()), pixelsInFolder(kDock).at("trashempty@2x.png"));
        EXPECT_EQ(pixelsOf(well("backupImage")->image().get()), pixelsInFolder(kBackup).at("trashempty@2x.png"));
        // Drops this round's window and controller while reads still exists, before the next round
        // launches anew.
        interface_ = {};
    }
}

TEST_F(LaunchTest, AnExistingBackupIsReadApartFromTheDock)
{
    // These pictures are not the Dock's, so each well shows which folder its picture came from.
    auto saved = QVSimpleTrashIcon::trashWithFull(patternImage(256, 256, 1), patternImage(256, 256, 2));
    fs::create_directories(kBackup);
    ASSERT_TRUE(saved->writeToDirectory(kBackup));
    auto backupFiles = bytesInFolder(kBackup);

    launch();

    EXPECT_EQ(bytesInFolder(kBackup), backupFiles);
    ASSERT_TRUE(delegate()->backup() && delegate()->current());
    EXPECT_NE(delegate()->backup(), delegate()->current());
    EXPECT_EQ(pixelsOf(well("backupImage")->image().get()), pixelsInFolder(kBackup).at("trashempty@2x.png"));
    EXPECT_EQ(pixelsOf(well("currentImage")->image().get()), pixelsInFolder(kDock).at("trashempty@2x.png"));
}

TEST_F(LaunchTest, AnUnreadableDockAtFirstLaunchLeavesBothWellsEmptyAndSaysWhy)
{
    fs::remove_all(kDock);
    StandardErrorCapture log;
    launch();
    EXPECT_EQ(delegate()->backup(), nullptr);
    EXPECT_EQ(delegate()->current(), nullptr);
    EXPECT_EQ(well("currentImage")->image(), nullptr);
    EXPECT_EQ(well("backupImage")->image(), nullptr);
    EXPECT_TRUE(namesIn(kBackup).empty());

    // There was no backup folder yet: reading it makes none.
    const std::string backupWhy = "No Trash pictures could be read from " + kBackup + ": nothing is there.";
    const std::string dockWhy = "No Trash pictures could be read from " + kDock + ": nothing is there.";
    // The log joins the two reasons with a space, the backup's first; the alert's detail further
    // down has them on separate lines.
    EXPECT_EQ(log.text(), "Trash Editor: no backup was made. " + backupWhy + " " + dockWhy + "\n");
    AlertAnswerer answerer({"OK"});
    press("restoreButton");
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].informativeText, "Failed to overwrite resource.");
    EXPECT_EQ(answerer.seen()[0].detailText.toStdString(), backupWhy + "\n" + dockWhy);
}

// Qt derives a button's shortcut from the letter after the & in its text, so a changed label can
// break this test.
TEST_F(LaunchTest, EachButtonHasItsMnemonic)
{
    launch();
    const std::pair<const char*, QKeySequence> buttons[] = {
        {"setIconButton", QKeySequence(Qt::ALT | Qt::Key_S)},
        {"makeBackupButton", QKeySequence(Qt::ALT | Qt::Key_B)},
        {"restoreButton", QKeySequence(Qt::ALT | Qt::Key_R)},
        {"defaultPicturesButton", QKeySequence(Qt::ALT | Qt::Key_D)},
    };
    for (const auto& [name, keys] : buttons) {
        auto* button = window()->findChild<QPushButton*>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->shortcut(), keys) << name;
    }
}

}  // namespace
