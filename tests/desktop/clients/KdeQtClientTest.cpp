// The desktop target on KDE Plasma, seen by a real Qt client: PCManFM-Qt on an Xvfb
// with a private bus and gvfs (its side pane shows the Trash only where trash:// is
// served), in a session that says it is Plasma. Qt's own KDE platform theme reads
// [Icons] Theme from kdeglobals when the program starts, so the client is restarted
// after each step, and its side pane photographed.

#include "../../trash/sets/TrashFixtures.h"
#include "ClientSession.h"
#include "desktop/QVDesktopTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kScreenWidth = 640;  // ClientSession's Xvfb
// The side pane of PCManFM-Qt's first window, where the Trash is listed.
constexpr int kPaneLeft = 0, kPaneTop = 90, kPaneRight = 150, kPaneBottom = 330;
// Our Trash, empty and full (gvfs counts the trash folders of every mount, so the
// side pane may show either): a colour no theme's Trash has.
constexpr bitmaptest::RGBA kOurs{255, 0, 255, 255};

struct Area {
    int left = kPaneRight, top = kPaneBottom, right = kPaneLeft, bottom = kPaneTop;
    bool empty() const { return right <= left || bottom <= top; }
};

class Screen {
public:
    explicit Screen(std::string rgb) : rgb_(std::move(rgb)) {}
    bool valid() const { return rgb_.size() == static_cast<std::size_t>(kScreenWidth) * 480 * 3; }
    bool isOurs(int x, int y) const
    {
        const std::size_t at = (static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)) * 3;
        return static_cast<unsigned char>(rgb_[at]) == kOurs[0] && static_cast<unsigned char>(rgb_[at + 1]) == kOurs[1] &&
               static_cast<unsigned char>(rgb_[at + 2]) == kOurs[2];
    }
    // Where the side pane shows our colour, and how many pixels of it.
    std::pair<Area, int> ours() const
    {
        Area area;
        int count = 0;
        for (int y = kPaneTop; y < kPaneBottom; ++y)
            for (int x = kPaneLeft; x < kPaneRight; ++x)
                if (isOurs(x, y)) {
                    ++count;
                    area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x + 1),
                            std::max(area.bottom, y + 1)};
                }
        return {area, count};
    }
    std::string pixels(const Area& area) const
    {
        std::string result;
        for (int y = area.top; y < area.bottom; ++y)
            result += rgb_.substr((static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(area.left)) * 3,
                                  static_cast<std::size_t>(area.right - area.left) * 3);
        return result;
    }
    // The pane painted: more than its background colour in it.
    bool drawn() const
    {
        if (!valid()) return false;
        const std::string pane = pixels({kPaneLeft, kPaneTop, kPaneRight, kPaneBottom});
        for (std::size_t at = 3; at < pane.size(); at += 3)
            if (pane.compare(at, 3, pane, 0, 3) != 0) return true;
        return false;
    }
    bool samePane(const Screen& other) const
    {
        const Area pane{kPaneLeft, kPaneTop, kPaneRight, kPaneBottom};
        return valid() && other.valid() && pixels(pane) == other.pixels(pane);
    }

private:
    std::string rgb_;
};

class KdeQtClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session_.startBus());
        ASSERT_TRUE(session_.startXvfb()) << readText(session_ / "xvfb.log");
        ASSERT_TRUE(session_.startService({"/usr/libexec/gvfsd", "--no-fuse"}, "org.gtk.vfs.Daemon"))
            << readText(session_ / "gvfsd.log");
        std::filesystem::create_directories(session_ / "home/Documents");
    }

    // The file manager started afresh, once its window has settled; its photograph.
    Screen restartFileManager(const std::string& name)
    {
        fileManager_.stop();
        fileManager_ = session_.startClient({"pcmanfm-qt", session_ / "home/Documents"},
                                            {"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5", "QT_QPA_PLATFORM=xcb"},
                                            "pcmanfm-qt.log");
        std::optional<Screen> last;
        std::optional<Screen> settled;
        eventually([&] {
            Screen now = photograph(name);
            // Settled: the Trash row drawn and two photographs alike.
            if (last && now.drawn() && now.samePane(*last) && session_.run({"xdotool", "search", "--class", "pcmanfm-qt"}))
                settled = std::move(now);
            else last = std::move(now);
            return settled.has_value();
        }, 30s);
        return settled.value_or(Screen(""));
    }
    Screen photograph(const std::string& name) const
    {
        const std::string raw = session_ / (name + ".rgb");
        if (!session_.run({"import", "-window", "root", "-depth", "8", "rgb:" + raw})) return Screen("");
        // Kept for a look with an image viewer, where QV_SCREENSHOT_DIR names a folder.
        if (const char* keep = std::getenv("QV_SCREENSHOT_DIR"))
            session_.run({"convert", "-size", "640x480", "-depth", "8", "rgb:" + raw, std::string(keep) + "/" + name + ".png"});
        return Screen(readText(raw));
    }

    ClientSession session_;
    ChildProcess fileManager_;
};

TEST_F(KdeQtClientTest, PCManFMQtShowsTheSetAfterItsRestartAndExactlyTheOldTrashAfterTheRestore)
{
    const std::string kdeglobals = session_.configHome() + "/kdeglobals";
    const std::string userGlobals = "[General]\nColorScheme=BreezeLight\n\n[Icons]\nTheme=Adwaita\n";
    writeText(kdeglobals, userGlobals);
    const Screen before = restartFileManager("1-before");
    ASSERT_TRUE(before.drawn()) << readText(session_ / "pcmanfm-qt.log");
    EXPECT_EQ(before.ours().second, 0);

    ScopedEnvironment environment(
        {"HOME=" + session_ / "home", "XDG_DATA_HOME=" + session_.dataHome(), "XDG_CONFIG_HOME=" + session_.configHome(),
         "XDG_CACHE_HOME=" + session_.cacheHome(), "XDG_RUNTIME_DIR=" + session_.runtimeDir(),
         "DBUS_SESSION_BUS_ADDRESS=" + session_.busAddress(), "DISPLAY=" + session_.x11Display(), "WAYLAND_DISPLAY",
         "XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"});
    const std::unique_ptr<QVTrashTarget> target = QVMakeDesktopTarget(nullptr);
    EXPECT_NE(target->launchStatus().find("KDE Plasma"), std::string::npos) << target->launchStatus();
    std::vector<QVUnreadFolder> unread;
    const auto current = target->readCurrent(unread);
    ASSERT_TRUE(current);
    QVTrashFailure cause;
    ASSERT_TRUE(target->writeBackup(*current, cause)) << cause.message;

    const auto set = QVSimpleTrashIcon::trashWithFull(bitmaptest::makeNSImage(bitmaptest::solidPixels(256, 256, kOurs)),
                                                      bitmaptest::makeNSImage(bitmaptest::solidPixels(256, 256, kOurs)));
    ASSERT_TRUE(target->writeSet(*set, cause)) << cause.message;
    target->restartNecessaryServices();
    const Screen withSet = restartFileManager("2-set");
    const auto [trashArea, ourPixels] = withSet.ours();
    // At least a 16-pixel icon's worth, all of it in one row of the pane.
    EXPECT_GE(ourPixels, 16 * 16);
    EXPECT_LE(trashArea.bottom - trashArea.top, 48);

    const auto backup = target->readBackup(unread);
    ASSERT_TRUE(backup);
    ASSERT_TRUE(target->restoreBackup(*backup, cause)) << cause.message;
    EXPECT_EQ(readText(kdeglobals), userGlobals);
    const Screen after = restartFileManager("3-restored");
    ASSERT_TRUE(after.drawn());
    EXPECT_EQ(after.ours().second, 0);
    ASSERT_FALSE(trashArea.empty());
    EXPECT_TRUE(after.pixels(trashArea) == before.pixels(trashArea)) << "the Trash icon differs from the one before";
}

}  // namespace
