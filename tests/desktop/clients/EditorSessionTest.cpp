// The editor in the user's own session, as a desktop user meets it: `trash-editor
// --desktop` on an Xvfb with openbox, a session bus of the test's own and, for the
// assistive-technology test, the AT-SPI registry on it, read by a real AT-SPI client
// (pyatspi). Everything runs as an ordinary user. One test brings the window up in
// German under LANG alone and keeps a picture of it.

#include "ClientSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const std::string kScreenshots = QV_BINARY_DIR "/test-artifacts/screenshots";
const std::string kClient = QV_SOURCE_DIR "/tests/desktop/clients/editor-atspi-client.py";

// One accessible object as the client printed it.
struct Accessible {
    int depth = 0;
    std::string role, name, description, states;
};

std::string unescaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

std::vector<Accessible> parse(const std::string& output)
{
    std::vector<Accessible> all;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() != 5) continue;
        all.push_back({std::stoi(fields[0]), fields[1], unescaped(fields[2]), unescaped(fields[3]), fields[4]});
    }
    return all;
}

const Accessible* named(const std::vector<Accessible>& all, const std::string& role, const std::string& name)
{
    auto it =
        std::find_if(all.begin(), all.end(), [&](const Accessible& a) { return a.role == role && a.name == name; });
    return it == all.end() ? nullptr : &*it;
}

class EditorSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"/usr/bin/openbox", "/usr/bin/xdotool", "/usr/bin/import", "/usr/bin/xprop"})
            if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(session_.startBus()) << readText(session_ / "bus.log");
        ASSERT_TRUE(session_.startXvfb("1280x800x24")) << readText(session_ / "xvfb.log");
        // A copy the session's user can reach: the checkout may be private to us. The
        // editor finds its pictures in Resources/ and its catalogues in translations/
        // beside it, as in the build tree.
        const fs::path built(QV_EDITOR_PATH);
        fs::create_directories(session_ / "app");
        fs::copy_file(built, session_ / "app/trash-editor");
        for (const char* folder : {"Resources", "translations"})
            if (fs::exists(built.parent_path() / folder))
                fs::copy(built.parent_path() / folder, fs::path(session_ / "app") / folder,
                         fs::copy_options::recursive);
        fs::copy_file(kClient, session_ / "app/editor-atspi-client.py");
        session_.handOver();
        windowManager_ = session_.startClient({"openbox", "--sm-disable"}, {}, "openbox.log");
        ASSERT_TRUE(eventually([&] {
            const auto root = session_.run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {}, 5s);
            return root && root->find("window id") != std::string::npos;
        })) << readText(session_ / "openbox.log");
    }

    // The editor on this desktop, with `overrides` over the session's variables.
    void startEditor(const std::vector<std::string>& overrides)
    {
        editor_ = session_.startClient({session_ / "app/trash-editor", "--desktop"}, overrides, "editor.log");
    }

    // The visible window titled exactly `title`, or "".
    std::string waitForWindow(const std::string& title) const
    {
        std::string window;
        eventually(
            [&] {
                const auto found =
                    session_.run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, {}, 5s);
                if (found) window = found->substr(0, found->find('\n'));
                return !window.empty();
            },
            30s);
        return window;
    }

    bool photograph(const std::string& window, const std::string& name) const
    {
        fs::create_directories(kScreenshots);
        const std::string path = kScreenshots + "/" + name;
        // Written by us, from the session's display.
        return runCommand({"import", "-window", window, path}, session_.environment(), 15s).status == 0 &&
               fs::exists(path);
    }

    void TearDown() override
    {
        if (editor_.pid()) EXPECT_TRUE(editor_.isRunning()) << "the editor ended early:\n"
                                                            << readText(session_ / "editor.log");
    }

    ClientSession session_{true};
    ChildProcess windowManager_;
    ChildProcess editor_;
};

// QLocale reads LANG itself: no generated locale and no LANGUAGE are needed.
TEST_F(EditorSessionTest, TheWindowComesUpInGermanUnderLangAlone)
{
    startEditor({"LANG=de_DE.UTF-8", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "QT_QPA_PLATFORM=xcb"});
    const std::string window = waitForWindow("Papierkorb-Editor");
    ASSERT_FALSE(window.empty()) << readText(session_ / "editor.log");
    // The window has settled once the launch has read the desktop's Trash.
    const std::string record = session_.dataHome() + "/trash-editor/desktop/backup/record";
    ASSERT_TRUE(eventually([&] { return fs::exists(record); }, 30s));
    EXPECT_TRUE(photograph(window, "editor-de.png"));
    // English is what it says without a language.
    editor_.stop();
    startEditor({"LANG=C.UTF-8", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "QT_QPA_PLATFORM=xcb"});
    EXPECT_FALSE(waitForWindow("Trash Editor").empty()) << readText(session_ / "editor.log");
}

class EditorAccessibilityTest : public EditorSessionTest {
protected:
    void SetUp() override
    {
        EditorSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* tool : {"/usr/libexec/at-spi-bus-launcher", "/usr/libexec/at-spi2-registryd"})
            if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed";
        // The launcher starts the accessibility bus and the registry on it at once.
        ASSERT_TRUE(
            session_.startService({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, "org.a11y.Bus"))
            << readText(session_ / "at-spi-bus-launcher.log");
        startEditor({"QT_QPA_PLATFORM=xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "NO_AT_BRIDGE", "LANG=C.UTF-8",
                     "LANGUAGE", "LC_ALL", "LC_MESSAGES"});
        window_ = waitForWindow("Trash Editor");
        ASSERT_FALSE(window_.empty()) << readText(session_ / "editor.log");
    }

    // What the AT-SPI client reads of the editor, once an object named `until` is there.
    std::vector<Accessible> read(const std::string& until = {}) const
    {
        std::vector<std::string> command{"/usr/bin/python3", session_ / "app/editor-atspi-client.py", "trash-editor",
                                         "30"};
        if (!until.empty()) command.insert(command.end(), {"--until", until});
        const auto output = session_.run(command, {"NO_AT_BRIDGE"}, 60s);
        EXPECT_TRUE(output) << "the AT-SPI client failed";
        return parse(output.value_or(""));
    }

    std::string window_;
};

TEST_F(EditorAccessibilityTest, EveryControlHasARoleAndANameAndTheWellsSayWhatTheyHold)
{
    // After the launch the Dock's panel shows this desktop's own Trash.
    std::vector<Accessible> all = read("This desktop's Trash");
    ASSERT_FALSE(all.empty());
    std::string listing;
    for (const Accessible& a : all)
        listing += std::string(a.depth * 2, ' ') + a.role + " \"" + a.name + "\" (" + a.description + ")\n";
    // What the client read, kept beside the screenshots.
    fs::create_directories(kScreenshots);
    writeText(kScreenshots + "/../atspi-editor.txt", listing);

    // The controls a user reaches, each with a role and the name it is known by.
    const std::pair<const char*, const char*> controls[] = {
        {"frame", "Trash Editor"},           {"panel", "This desktop's Trash"},
        {"panel", "New Trash (256 × 256 pictures)"},
        {"push button", "Make Backup"},      {"push button", "Restore Backup"},
        {"push button", "Default Pictures"}, {"push button", "Set New Trash"},
        {"image", "Current Trash"},          {"image", "Backup"},
        {"image", "New full Trash"},         {"image", "New empty Trash"},
        {"label", "Size of the new full Trash"}, {"label", "Size of the new empty Trash"},
        {"menu bar", "Menus"},               {"status bar", "Status"},
        {"popup menu", "File"},              {"menu item", "Open Empty Trash…"},
    };
    for (const auto& [role, name] : controls)
        EXPECT_TRUE(named(all, role, name)) << role << " \"" << name << "\"\n" << listing;
    // Nothing a user acts on is left without a name.
    const std::set<std::string> acted = {"push button", "image",  "menu item",  "menu",  "popup menu", "menu bar",
                                         "check box",   "radio button", "text", "status bar", "frame", "panel",
                                         "label",       "alert"};
    for (const Accessible& a : all)
        if (acted.contains(a.role)) EXPECT_FALSE(a.name.empty()) << "a " << a.role << " without a name\n" << listing;

    // The new wells are empty; the current one holds the theme's 256 × 256 Trash.
    const Accessible* full = named(all, "image", "New full Trash");
    const Accessible* current = named(all, "image", "Current Trash");
    ASSERT_TRUE(full && current) << listing;
    EXPECT_EQ(full->description, "empty");
    const Accessible* caption = named(all, "label", "Size of the new full Trash");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->description, "No picture – must be 256 × 256");
    EXPECT_NE(full->states.find("focusable"), std::string::npos) << full->states;
    EXPECT_NE(current->description.find(" picture"), std::string::npos) << current->description;

    // Default Pictures fills the new wells, and the client reads it.
    ASSERT_TRUE(session_.run({"xdotool", "windowfocus", "--sync", window_, "key", "alt+d"}, {}, 10s));
    ASSERT_TRUE(eventually([&] {
        all = read();
        const Accessible* filled = named(all, "image", "New full Trash");
        return filled && filled->description == "256 × 256 picture";
    })) << listing;
}

TEST_F(EditorAccessibilityTest, AnAlertsTextIsRead)
{
    // Set New Trash with both wells empty: the input error.
    ASSERT_TRUE(session_.run({"xdotool", "windowfocus", "--sync", window_, "key", "alt+s"}, {}, 10s));
    const std::vector<Accessible> all =
        read("There was an error processing your input. You must set both images, and they must be 256x256.");
    std::string listing;
    for (const Accessible& a : all) listing += std::string(a.depth * 2, ' ') + a.role + " \"" + a.name + "\"\n";
    const auto alert = std::find_if(all.begin(), all.end(), [](const Accessible& a) { return a.role == "alert"; });
    ASSERT_NE(alert, all.end()) << listing;
    EXPECT_EQ(alert->name, "Trash Editor") << listing;
    // The heading, the message, the detail and the button, inside the alert.
    const std::vector<std::pair<std::string, std::string>> inside = {
        {"label", "Error"},
        {"label", "There was an error processing your input. You must set both images, and they must be 256x256."},
        {"label", "Full Trash: the well is empty.\nEmpty Trash: the well is empty."},
        {"push button", "OK"},
    };
    for (const auto& [role, name] : inside) {
        const auto it =
            std::find_if(alert + 1, all.end(), [&](const Accessible& a) { return a.role == role && a.name == name; });
        EXPECT_TRUE(it != all.end() && it->depth > alert->depth) << role << " \"" << name << "\"\n" << listing;
    }
}

}  // namespace
