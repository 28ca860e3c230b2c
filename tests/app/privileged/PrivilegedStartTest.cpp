// As the superuser the editor takes no command line from its caller: Qt reads plugin
// folders, platforms and styles from it, and would load the caller's code as root.
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct AttackCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program
};

class PrivilegedStartTest : public ::testing::TestWithParam<AttackCase> {};

TEST_P(PrivilegedStartTest, RefusesEveryArgumentBeforeQtStartsAndLoadsNothing)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, as the editor started through pkexec runs";
    char pattern[] = "/tmp/qv-privileged-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const fs::path marker = folder / "marker";
    std::vector<std::string> command{QV_TRASH_EDITOR};
    for (std::string argument : GetParam().arguments) {
        const auto at = argument.find("PLUGINS");
        if (at != std::string::npos) argument.replace(at, 7, QV_MARKER_PLUGINS);
        command.push_back(argument);
    }
    // The plugin folder is offered the other way too, for the style of the command line.
    const CommandResult result = runCommand(
        command,
        environmentWith({"QV_PLUGIN_MARKER=" + marker.string(), std::string("QT_PLUGIN_PATH=") + QV_MARKER_PLUGINS,
                         "QT_QPA_PLATFORM=offscreen"}),
        std::chrono::seconds(20));
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("as the superuser the editor takes no arguments"), std::string::npos)
        << result.output;
    EXPECT_FALSE(fs::exists(marker)) << "the plugin ran";
    fs::remove_all(folder);
}

// The plugin is one a Qt program loads: the Dock stand-in, which takes its command line
// as Qt programs do, leaves the marker.
TEST(PrivilegedStartControlTest, AQtProgramThatTakesItsCommandLineLoadsThePlugin)
{
    char pattern[] = "/tmp/qv-privileged-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const fs::path marker = folder / "marker";
    (void)runCommand({QV_DOCK_PROGRAM, "-style", "marker"},
                     environmentWith({"QV_PLUGIN_MARKER=" + marker.string(),
                                      std::string("QT_PLUGIN_PATH=") + QV_MARKER_PLUGINS, "QT_QPA_PLATFORM=offscreen",
                                      "HOME=" + folder.string()}),
                     std::chrono::seconds(3));
    std::ifstream in(marker);
    const std::string seen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(seen.find("created"), std::string::npos) << seen;
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, PrivilegedStartTest,
    ::testing::Values(AttackCase{"PlatformFromTheCallersFolder",
                                 {"-platformpluginpath", "PLUGINS/styles", "-platform", "marker"}},
                      AttackCase{"StyleFromThePluginPath", {"-style", "marker"}},
                      AttackCase{"PluginAfterAnOrdinaryWord", {"--", "-plugin", "marker"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
