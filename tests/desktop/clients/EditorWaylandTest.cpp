// The editor itself under Wayland: `trash-editor --desktop` on a headless weston, in
// a GNOME session with dconf on a private bus, as an ordinary user. Its Wayland
// protocol log shows the window mapped; its first launch leaves the backup; SIGTERM
// ends it at once, without a sanitizer's report.

#include "ClientSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// True when `parts` occur in `text` one after the other.
bool inOrder(const std::string& text, const std::vector<std::string>& parts)
{
    std::size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) return false;
        at += part.size();
    }
    return true;
}

class EditorWaylandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session_.startBus());
        ASSERT_TRUE(session_.startWeston()) << readText(session_ / "weston.log");
        ASSERT_TRUE(session_.startService({"/usr/libexec/dconf-service"}, "ca.desrt.dconf"))
            << readText(session_ / "dconf-service.log");
        // A copy the session's user can reach: the checkout may be private to us. The
        // editor finds its pictures in Resources/ beside it.
        const fs::path built(QV_EDITOR_PATH);
        fs::create_directories(session_ / "app");
        fs::copy_file(built, session_ / "app/trash-editor");
        fs::copy(built.parent_path() / "Resources", session_ / "app/Resources", fs::copy_options::recursive);
        session_.handOver();
    }

    ClientSession session_{true};
};

TEST_F(EditorWaylandTest, ItMapsItsWindowWritesTheBackupOnFirstLaunchAndEndsOnSigterm)
{
    const std::string log = session_ / "editor.log";
    ChildProcess editor = session_.startClient(
        {session_ / "app/trash-editor", "--desktop"},
        {"QT_QPA_PLATFORM=wayland", "WAYLAND_DEBUG=1", "XDG_CURRENT_DESKTOP=GNOME", "GSETTINGS_BACKEND=dconf"},
        "editor.log");
    // Mapped: a toplevel named after the program, configured by weston, and a buffer
    // attached and committed after the configure was acknowledged.
    const std::vector<std::string> mapped{".set_title(\"Trash Editor\")", "] xdg_toplevel@", ".configure(",
                                          "-> xdg_surface@", ".ack_configure(", "-> wl_surface@",
                                          ".attach(wl_buffer@", "-> wl_surface@", ".commit()"};
    EXPECT_TRUE(eventually([&] { return inOrder(readText(log), mapped); }, 60s)) << readText(log);

    const std::string record = session_.dataHome() + "/trash-editor/desktop/backup/record";
    ASSERT_TRUE(eventually([&] { return fs::exists(record); }, 30s)) << readText(log);
    const std::string recorded = readText(record);
    EXPECT_NE(recorded.find("backend=gsettings-gnome"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("set-by-user=no"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("base-theme=Adwaita"), std::string::npos) << recorded;
    for (const char* picture : {"trashempty.png", "trashempty@2x.png", "trashfull.png", "trashfull@2x.png"})
        EXPECT_TRUE(fs::is_regular_file(session_.dataHome() + "/trash-editor/desktop/backup/" + picture)) << picture;
    // A launch only reads the setting.
    const auto setting = session_.run({"gsettings", "get", "org.gnome.desktop.interface", "icon-theme"},
                                      {"GSETTINGS_BACKEND=dconf"});
    EXPECT_EQ(setting.value_or(""), "'Adwaita'\n");

    ASSERT_TRUE(editor.isRunning()) << readText(log);
    const std::optional<int> status = editor.signalAndWait(SIGTERM, 10s);
    ASSERT_TRUE(status) << "still running ten seconds after SIGTERM";
    // It has no handler of its own: the signal's default ends it.
    EXPECT_TRUE((WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) || (WIFEXITED(*status) && WEXITSTATUS(*status) == 0))
        << "status " << *status;
    const std::string output = readText(log);
    for (const char* fatal : {"AddressSanitizer", "runtime error", "Fatal", "Could not", "failed to"})
        EXPECT_EQ(output.find(fatal), std::string::npos) << fatal << "\n" << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

}  // namespace
