// The desktop target's steps on a theme tree of the test's own, with the setting held
// in memory: what a set, a restore, a backup and a theme picked elsewhere leave behind.

#include "../../trash/sets/TrashFixtures.h"
#include "desktop/QVDesktopTarget.h"
#include "desktop/settings/QVMemoryIconTheme.h"
#include "desktop/theme/QVIconThemeIndex.h"
#include "trash/QVTrashFileNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using trashtest::picturePixels;
using trashtest::seededPicture;
using trashtest::seededPixels;

// A system theme with the Trash at 256 and 48 pixels, the full one in status/ as
// desktops ship it.
void writeBaseTheme(const fs::path& themes, const std::string& name, int seed)
{
    // The index has to list each folder with its size, since icon lookup goes by the index and not
    // by what lies on disk.
    const fs::path theme = themes / name;
    fs::create_directories(theme);
    std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=" << name
                                         << "\nDirectories=256x256/places,256x256/status,48x48/places,48x48/status\n"
                                            "[256x256/places]\nSize=256\nType=Fixed\n[256x256/status]\nSize=256\n"
                                            "Type=Fixed\n[48x48/places]\nSize=48\nType=Fixed\n[48x48/status]\n"
                                            "Size=48\nType=Fixed\n";
    // The empty Trash is drawn from seed and the full one from seed + 1, at both sizes: Base with
    // seed 1 gives 1 and 2, Other with seed 7 gives 7 and 8. The tests tell by these numbers whose
    // pictures they see.
    for (const auto& [side, folder, icon, picture] :
         {std::tuple{256, "256x256/places", "user-trash", seed}, std::tuple{256, "256x256/status", "user-trash-full", seed + 1},
          std::tuple{48, "48x48/places", "user-trash", seed}, std::tuple{48, "48x48/status", "user-trash-full", seed + 1}}) {
        fs::create_directories(theme / folder);
        const auto png = pngData(seededPicture(picture, side, side).get());
        std::ofstream out(theme / folder / (std::string(icon) + ".png"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(png->bytes().data()), static_cast<std::streamsize>(png->length()));
    }
}

// The memory setting, with a switch that fails while `refuseSwitch` is set.
class RefusingSetting final : public QVIconThemeSetting {
public:
    explicit RefusingSetting(std::unique_ptr<QVMemoryIconTheme> inner) : inner_(std::move(inner)) {}
    std::string description() const override { return inner_->description(); }
    std::string backendId() const override { return inner_->backendId(); }
    bool isLive() const override { return inner_->isLive(); }
    std::optional<std::string> currentTheme(std::string& error) override { return inner_->currentTheme(error); }
    std::optional<QVSettingSnapshot> snapshot(std::string& error) override { return inner_->snapshot(error); }
    bool setTheme(const std::string& theme, std::string& error) override
    {
        // Only the switch to a theme can be refused; reading, snapshots and restore go through to
        // the memory setting, so a test can still see which value was left.
        if (!refuseSwitch) return inner_->setTheme(theme, error);
        error = "the service did not answer";
        return false;
    }
    bool restore(const QVSettingSnapshot& snapshot, std::string& error) override
    {
        return inner_->restore(snapshot, error);
    }
    bool refuseSwitch = false;

private:
    std::unique_ptr<QVMemoryIconTheme> inner_;
};

// Gives each test a temporary tree with two system themes, Base and Other, and a data folder for
// what the target writes. A test calls makeTarget first, then usually launch for the backup, then
// set. The target owns the setting; setting_ and refusing_ merely point into it, so a test can
// change the value behind the target's back or make a call fail.
class DesktopTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X letters, so the pattern must be an array that
        // can be changed and not a pointer to a literal.
        char pattern[] = "/tmp/qv-desktop-target-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        const fs::path system = root_ / "system-icons";
        writeBaseTheme(system, "Base", 1);
        writeBaseTheme(system, "Other", 7);
        // The icons folder under data is named twice: as a place of the target's own and at the
        // head of the folders to search, before the system themes. A set written there can thus be
        // read back as the current Trash.
        places_ = {(root_ / "data/icons").string(), (root_ / "data/trash-editor/desktop").string(),
                   {(root_ / "data/icons").string(), system.string()}};
    }
    void TearDown() override { fs::remove_all(root_); }

    // A target over a setting of `userValue` (none: the default, "Base").
    QVDesktopTarget& makeTarget(std::optional<std::string> userValue, bool live = true)
    {
        // The plain pointers are taken before each unique_ptr is moved on, as the locals are empty
        // afterwards. A second call replaces the target and both pointers, while the files on disk
        // and the count of restarts carry over.
        auto memory = std::make_unique<QVMemoryIconTheme>(std::move(userValue), live, "Base");
        setting_ = memory.get();
        auto setting = std::make_unique<RefusingSetting>(std::move(memory));
        refusing_ = setting.get();
        target_ = std::make_unique<QVDesktopTarget>(QVDesktop{QVDesktopKind::xfce, "Xfce", {}}, std::move(setting),
                                                    places_, nullptr, [this](std::string& error) {
                                                        // The message is filled in whatever the result is,
                                                        // so a test can also show that it is not passed on
                                                        // after a restart that worked. The result is read
                                                        // when the restart happens, so it can be changed
                                                        // after the target is made.
                                                        ++restarts_;
                                                        error = "no dock";
                                                        return restartResult_;
                                                    });
        return *target_;
    }
    // What the launch does on first use: the theme's own pictures become the backup.
    void launch()
    {
        std::vector<QVUnreadFolder> unread;
        // A backup that is already there is kept. For the same reason launch comes before the
        // first set: afterwards the current Trash would be ours, and so would the backup.
        if (target_->readBackup(unread)) return;
        const auto current = target_->readCurrent(unread);
        ASSERT_TRUE(current) << (unread.empty() ? "" : unread.back().path);
        QVTrashFailure cause;
        ASSERT_TRUE(target_->writeBackup(*current, cause)) << cause.message;
    }
    bool set(int seed)
    {
        // The full picture comes first here, so set(10) makes 10 the full Trash and 11 the empty
        // one, the other way round from writeBaseTheme.
        const auto icon = QVSimpleTrashIcon::trashWithFull(seededPicture(seed), seededPicture(seed + 1));
        QVTrashFailure cause;
        const bool written = target_->writeSet(*icon, cause);
        // Services are restarted only for a set that was written, so a refused one does not add to
        // restarts_.
        if (written) target_->restartNecessaryServices();
        return written;
    }
    bool ours(std::string_view folder) const { return fs::exists(root_ / "data/icons" / folder); }

    fs::path root_;
    QVDesktopPlaces places_;
    QVMemoryIconTheme* setting_ = nullptr;
    RefusingSetting* refusing_ = nullptr;
    std::unique_ptr<QVDesktopTarget> target_;
    int restarts_ = 0;
    QVPlankRestart::Result restartResult_ = QVPlankRestart::Result::restarted;
};

TEST_F(DesktopTargetTest, TheCurrentTrashIsTheThemesOwnAtBothSizes)
{
    // No user value, so the default given in makeTarget, Base, is the theme in use.
    QVDesktopTarget& target = makeTarget(std::nullopt);
    std::vector<QVUnreadFolder> unread;
    const auto current = target.readCurrent(unread);
    ASSERT_TRUE(current);
    // Base was made from seed 1, so 1 is its empty Trash and 2 its full one; 7 or 8 would mean
    // that Other was read.
    EXPECT_TRUE(bitmaptest::bitmapsEqual(picturePixels(current->empty2x().get()), seededPixels(1)));
    EXPECT_TRUE(bitmaptest::bitmapsEqual(picturePixels(current->full2x().get()), seededPixels(2)));
    // 128 is not in the theme: the closest size, 256, reduced.
    EXPECT_EQ(picturePixels(current->empty().get()).width, 128);
    EXPECT_EQ(target.panelTitle(), "This desktop's Trash");
    EXPECT_EQ(target.launchStatus(), "Editing the Trash of this desktop: Xfce, icon theme Base");
    setting_->setUserValue("Missing");
    EXPECT_EQ(target.launchStatus(),
              "Editing the Trash of this desktop: Xfce, icon theme Missing (not installed: Adwaita shows)");
}

TEST_F(DesktopTargetTest, EachSetTakesTheFolderNotInUseAndTheOneBeforeGoesOnceItShows)
{
    makeTarget(std::nullopt);
    launch();
    // Two folder names take turns: set(10) goes to a, set(20) to b, set(30) to a again. The new
    // set is thus never written into the folder on show, and the setting changes its value each
    // time.
    ASSERT_TRUE(set(10));
    EXPECT_EQ(setting_->userValue(), "trash-editor-a");
    const auto index = QVIconThemeIndex::readFile((root_ / "data/icons/trash-editor-a/index.theme").string());
    ASSERT_TRUE(index);
    ASSERT_TRUE(index->value("Icon Theme", "Inherits"));
    // Our theme holds the Trash and inherits the rest from the user's theme, so the other icons
    // stay as they were.
    EXPECT_EQ(*index->value("Icon Theme", "Inherits"), "Base");
    ASSERT_TRUE(set(20));
    EXPECT_EQ(setting_->userValue(), "trash-editor-b");
    EXPECT_FALSE(ours("trash-editor-a"));
    ASSERT_TRUE(set(30));
    EXPECT_EQ(setting_->userValue(), "trash-editor-a");
    EXPECT_FALSE(ours("trash-editor-b"));
    // The theme under ours stays the user's, however many sets lie between.
    std::vector<QVUnreadFolder> unread;
    // The empty Trash of set(30) is 31. The status line still names Base, although the setting
    // itself now says trash-editor-a.
    EXPECT_TRUE(bitmaptest::bitmapsEqual(picturePixels(target_->readCurrent(unread)->empty2x().get()), seededPixels(31)));
    EXPECT_EQ(target_->launchStatus(), "Editing the Trash of this desktop: Xfce, icon theme Base");
}

// A setting never made and one set by hand to the default's value both show Base, yet a restore
// must tell them apart, so the user value is optional.
struct RestoreCase {
    const char* name;
    std::optional<std::string> userValue;
    int themeSeed;  // of the theme the setting gives
};

class DesktopRestoreTest : public DesktopTargetTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(DesktopRestoreTest, PutsTheSettingBackExactlyAndRemovesOurFolders)
{
    makeTarget(GetParam().userValue);
    launch();
    ASSERT_TRUE(set(10));
    ASSERT_TRUE(set(20));
    std::vector<QVUnreadFolder> unread;
    const auto backup = target_->readBackup(unread);
    ASSERT_TRUE(backup);
    // After two sets the backup still holds the pictures of the user's theme, not those of 10 or
    // 20.
    EXPECT_TRUE(bitmaptest::bitmapsEqual(picturePixels(backup->empty2x().get()), seededPixels(GetParam().themeSeed)));
    QVTrashFailure cause;
    ASSERT_TRUE(target_->restoreBackup(*backup, cause)) << cause.message;
    target_->restartNecessaryServices();
    // Two optionals are compared here, so a restore that wrote Base where nothing had been set
    // would fail.
    EXPECT_EQ(setting_->userValue(), GetParam().userValue);
    for (const char* folder : {"trash-editor-a", "trash-editor-b", "trash-editor-backup"}) EXPECT_FALSE(ours(folder));
    EXPECT_FALSE(target_->themeChangedElsewhere());
}

// The generator turns the name field into the end of the test's name, where GoogleTest allows no
// spaces or dashes, hence names run together.
INSTANTIATE_TEST_SUITE_P(Settings, DesktopRestoreTest,
                         ::testing::Values(RestoreCase{"NeverSetByTheUser", std::nullopt, 1},
                                           RestoreCase{"SetByTheUserToTheDefaultsValue", "Base", 1},
                                           RestoreCase{"SetByTheUser", "Other", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTargetTest, ASettingThatCannotBeSwitchedLeavesNoFolderAndTheSettingAsItWas)
{
    makeTarget(std::nullopt);
    launch();
    ASSERT_TRUE(set(10));
    // Refused only after a first set, so that there is a folder in use, a, which has to outlive
    // the failed attempt at b.
    refusing_->refuseSwitch = true;
    const auto icon = QVSimpleTrashIcon::trashWithFull(seededPicture(20), seededPicture(21));
    QVTrashFailure cause;
    // writeSet is called directly because the helper set would drop the cause, which must carry
    // the setting's own words.
    EXPECT_FALSE(target_->writeSet(*icon, cause));
    EXPECT_NE(cause.message.find("the service did not answer"), std::string::npos) << cause.message;
    EXPECT_EQ(setting_->userValue(), "trash-editor-a");
    EXPECT_TRUE(ours("trash-editor-a"));
    EXPECT_FALSE(ours("trash-editor-b"));
}

TEST_F(DesktopTargetTest, AThemePickedSinceIsOfferedOurTrashOnTopAndUnusedFoldersGo)
{
    makeTarget(std::nullopt);
    launch();
    ASSERT_TRUE(set(10));
    // The value is changed behind the target's back, as a settings dialog of the desktop would do.
    setting_->setUserValue("Other");
    EXPECT_EQ(target_->themeChangedElsewhere(), "Other");
    QVTrashFailure cause;
    ASSERT_TRUE(target_->reapplyOverCurrentTheme(cause)) << cause.message;
    target_->restartNecessaryServices();
    // The folder the hidden set lay in is free: the new set may take it again.
    EXPECT_EQ(setting_->userValue(), "trash-editor-a");
    const auto index = QVIconThemeIndex::readFile((root_ / "data/icons/trash-editor-a/index.theme").string());
    ASSERT_TRUE(index);
    ASSERT_TRUE(index->value("Icon Theme", "Inherits"));
    // The set is laid over the theme picked just now: it inherits from Other and no longer from
    // Base.
    EXPECT_EQ(*index->value("Icon Theme", "Inherits"), "Other");
    std::vector<QVUnreadFolder> unread;
    // Picture 10 is the full Trash of the first set, so our pictures were kept; Other's own full
    // Trash would be 8.
    EXPECT_TRUE(bitmaptest::bitmapsEqual(picturePixels(target_->readCurrent(unread)->full2x().get()), seededPixels(10)));
    EXPECT_FALSE(target_->themeChangedElsewhere());

    // Declined: nothing of ours shows, so nothing of ours stays.
    setting_->setUserValue("Other");
    // The setting stays on Other, but once our folder is gone the target no longer reports a
    // change, so the same pick is not offered again.
    target_->cleanUp();
    EXPECT_FALSE(ours("trash-editor-a"));
    EXPECT_FALSE(target_->themeChangedElsewhere());
}

TEST_F(DesktopTargetTest, CleaningUpKeepsTheFolderInUseAndRemovesLeftovers)
{
    makeTarget(std::nullopt);
    launch();
    ASSERT_TRUE(set(10));
    // A set killed after its folder was renamed into place but before the switch.
    fs::create_directories(root_ / "data/icons/trash-editor-b/256x256/places");
    // A neighbour in the same icons folder: cleaning up may take away only folders of our own
    // names.
    fs::create_directories(root_ / "data/icons/someone-elses-theme");
    target_->cleanUp();
    EXPECT_TRUE(ours("trash-editor-a"));
    EXPECT_FALSE(ours("trash-editor-b"));
    EXPECT_TRUE(ours("someone-elses-theme"));
}

TEST_F(DesktopTargetTest, ABackupMadeWhileOurTrashShowsKeepsACopyThatARestoreNames)
{
    makeTarget("Base");
    launch();
    ASSERT_TRUE(set(10));
    std::vector<QVUnreadFolder> unread;
    // What shows now is our own set, with 11 as the empty Trash, so the backup written from it
    // replaces the one of Base that launch made.
    const auto shown = target_->readCurrent(unread);
    ASSERT_TRUE(shown);
    QVTrashFailure cause;
    ASSERT_TRUE(target_->writeBackup(*shown, cause)) << cause.message;
    // Two more sets pass through b and back to a, so the folder that held set(10) has been written
    // over. The backup must live in a folder of its own to last.
    ASSERT_TRUE(set(20));
    ASSERT_TRUE(set(30));
    EXPECT_TRUE(ours("trash-editor-backup"));
    const auto backup = target_->readBackup(unread);
    ASSERT_TRUE(backup);
    EXPECT_TRUE(bitmaptest::bitmapsEqual(picturePixels(backup->empty2x().get()), seededPixels(11)));
    ASSERT_TRUE(target_->restoreBackup(*backup, cause)) << cause.message;
    // These pictures belong to no theme of the user's, so the setting has to name the copy in the
    // backup folder; going back to Base would show other pictures.
    EXPECT_EQ(setting_->userValue(), "trash-editor-backup");
    EXPECT_FALSE(ours("trash-editor-a"));
    EXPECT_TRUE(bitmaptest::bitmapsEqual(picturePixels(target_->readCurrent(unread)->empty2x().get()), seededPixels(11)));
}

TEST_F(DesktopTargetTest, ASettingReadAtStartRestartsTheDockAndSaysWhenItCouldNot)
{
    // With live false, running programs do not notice a new value, so each set has to restart the
    // dock.
    makeTarget(std::nullopt, false);
    launch();
    ASSERT_TRUE(set(10));
    EXPECT_EQ(restarts_, 1);
    // The restart worked, so the message that the callback filled in must not turn into a notice.
    EXPECT_EQ(target_->takeNotice(), "");
    EXPECT_EQ(target_->trashLocation(), "icon theme trash-editor-a in memory");
    // A failed restart does not undo the set, which still returns true; it only leaves a notice
    // with the reason.
    restartResult_ = QVPlankRestart::Result::failed;
    ASSERT_TRUE(set(20));
    EXPECT_EQ(restarts_, 2);
    EXPECT_NE(target_->takeNotice().find("could not be restarted (no dock)"), std::string::npos);
    // A live setting needs no restart, so the count stays at 2 after a third set.
    makeTarget(std::nullopt, true);
    ASSERT_TRUE(set(30));
    EXPECT_EQ(restarts_, 2);
}

TEST_F(DesktopTargetTest, WithoutAReadableSettingNothingIsWritten)
{
    makeTarget(std::nullopt);
    // One request makes one call fail, so it is made anew before each of the three calls below.
    setting_->failNextCall("no session bus");
    EXPECT_EQ(target_->launchStatus(),
              "Editing the Trash of this desktop: Xfce, but its icon theme cannot be read from memory: no session bus");
    setting_->failNextCall("no session bus");
    std::vector<QVUnreadFolder> unread;
    EXPECT_FALSE(target_->readCurrent(unread));
    // The failed read is reported as a single entry that blames the setting rather than a folder.
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0].problem, QVFolderProblem::noSetting);
    setting_->failNextCall("no session bus");
    const auto icon = QVSimpleTrashIcon::trashWithFull(seededPicture(20), seededPicture(21));
    QVTrashFailure cause;
    EXPECT_FALSE(target_->writeSet(*icon, cause));
    EXPECT_FALSE(ours("trash-editor-a"));
    // The setting is asked before anything is created, so not even the target's data folder exists
    // after the failure.
    EXPECT_FALSE(fs::exists(root_ / "data/trash-editor"));
}

}  // namespace
