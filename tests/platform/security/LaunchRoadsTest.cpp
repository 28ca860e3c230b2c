// The start of the real editor by an ordinary user, on each road: no authorisation
// service, rights refused, rights granted. polkit runs in a private mount namespace
// with its own bus, daemon, action file and accounts (polkit-sandbox.sh); the editor
// shows its windows on a private Xvfb, where xdotool answers the alert.
#include "support/ReachableFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
// The alert's window carries the application's name; its heading says what failed.
constexpr const char* kAlertTitle = "Trash Editor";
constexpr const char* kInstead = "To edit the Trash without administrator rights, start \"Trash Editor\" (this "
                                 "desktop) or \"Trash Editor (Dock stand-in)\" from the applications menu.";
constexpr const char* kPassword = "qv-admin-password";

struct Outcome {
    int status = -1;  // the driver's own exit status; -1 when it had to be killed
    std::string output;
    std::string errors;  // standard error, when it was asked for
};

// Runs `arguments` with `environment` added, its stdout captured, at most `seconds`;
// with `errorsPath` its standard error goes to that file and into the outcome.
Outcome run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int seconds,
            const std::string& errorsPath = {})
{
    const int errors =
        errorsPath.empty() ? -1 : ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], 1);
        if (errors >= 0) ::dup2(errors, 2);
        for (const std::string& each : environment) ::putenv(const_cast<char*>(each.c_str()));
        std::vector<char*> argv;
        for (const std::string& each : arguments) argv.push_back(const_cast<char*>(each.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (errors >= 0) ::close(errors);
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    auto remainingMilliseconds = [&deadline] {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    };
    for (;;) {
        pollfd wake{out[0], POLLIN, 0};
        if (::poll(&wake, 1, std::min(100, remainingMilliseconds())) == 0) {
            if (remainingMilliseconds() == 0) break;
            continue;
        }
        char buffer[4096];
        ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        outcome.output.append(buffer, got);
    }
    ::close(out[0]);
    // The output ends before the process does (its exit-time checks still run), so it
    // gets the rest of the time to end.
    pid_t ended = ::waitpid(child, &outcome.status, WNOHANG);
    while (ended == 0 && remainingMilliseconds() > 0) {
        ::usleep(10000);
        ended = ::waitpid(child, &outcome.status, WNOHANG);
    }
    if (ended != child) {
        ::kill(-child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        outcome.status = -1;
        outcome.output += "\n(killed: took longer than " + std::to_string(seconds) + " s)";
    } else {
        outcome.status = WIFEXITED(outcome.status) ? WEXITSTATUS(outcome.status) : -1;
    }
    if (!errorsPath.empty()) {
        std::ifstream in(errorsPath);
        std::stringstream text;
        text << in.rdbuf();
        outcome.errors = text.str();
    }
    return outcome;
}

class LaunchRoadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_ = QV_TRASH_EDITOR;
        if (editor_.empty() || ::access(editor_.c_str(), X_OK) != 0) GTEST_SKIP() << "the editor is not built";
        if (::geteuid() != 0) GTEST_SKIP() << "needs root: the test starts polkitd in its own mount namespace";
        for (const char* tool : {"/usr/bin/unshare", "/usr/bin/setpriv", "/usr/bin/dbus-daemon",
                                 "/usr/lib/polkit-1/polkitd", "/usr/bin/pkttyagent", "/usr/bin/pkcheck",
                                 "/usr/bin/pkexec", "/usr/bin/Xvfb", "/usr/bin/xdotool"})
            if (::access(tool, X_OK) != 0) GTEST_SKIP() << "missing " << tool;
        if (run({"/usr/bin/unshare", "-m", "/bin/true"}, {}, 10).status != 0)
            GTEST_SKIP() << "no private mount namespaces here (unshare -m failed)";
        ASSERT_FALSE(folder_.path().empty());
        work_ = folder_.path();
        // The editor is started by an ordinary user, who may not be able to enter the
        // build folder: it runs from a copy, with its resources beside it as in the build.
        const std::string built = fs::path(editor_).parent_path().string();
        editor_ = folder_.copy(editor_, "bin/trash-editor");
        ASSERT_FALSE(editor_.empty()) << "could not copy the editor";
        if (fs::exists(built + "/Resources")) {
            ASSERT_FALSE(folder_.copy(built + "/Resources", "bin/Resources").empty());
        }
        writePolicy();
        startDisplay();
    }

    void TearDown() override
    {
        if (xvfb_ > 0) {
            ::kill(xvfb_, SIGTERM);
            ::waitpid(xvfb_, nullptr, 0);
        }
    }

    // The action file as installed, with the executable under test as its exec.path.
    void writePolicy()
    {
        std::ifstream in(QV_POLICY_TEMPLATE);
        std::stringstream text;
        text << in.rdbuf();
        std::string policy = text.str();
        const std::string placeholder = "@QV_POLKIT_EXEC_PATH@";
        policy.replace(policy.find(placeholder), placeholder.size(), editor_);
        policy_ = work_ + "/org.trasheditor.run-as-administrator.policy";
        std::ofstream(policy_) << policy;
    }

    // Xvfb picks a free display itself and writes its number to a pipe, so tests
    // running side by side never share one.
    void startDisplay()
    {
        int numberPipe[2];
        ASSERT_EQ(0, ::pipe2(numberPipe, O_CLOEXEC));
        xvfb_ = ::fork();
        if (xvfb_ == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::dup2(numberPipe[1], 3);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-ac", "-nolisten", "tcp", "-screen", "0",
                    "1024x768x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(numberPipe[1]);
        std::string number;
        pollfd ready{numberPipe[0], POLLIN, 0};
        char digit;
        while (::poll(&ready, 1, 10000) > 0 && ::read(numberPipe[0], &digit, 1) == 1 && digit != '\n')
            number += digit;
        ::close(numberPipe[0]);
        if (number.empty()) {
            ::kill(xvfb_, SIGKILL);
            ::waitpid(xvfb_, nullptr, 0);
            xvfb_ = -1;
            FAIL() << "no Xvfb display could be started";
        }
        display_ = std::stoi(number);
    }

    // The editor started by `user` with `arguments`, in the sandbox, under the driver.
    Outcome launch(const std::string& mode, const std::string& user, const std::string& password,
                   const std::string& alert, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{"/usr/bin/unshare", "-m", "/bin/sh", QV_SANDBOX_SCRIPT, work_ + "/ns",
                                         mode, policy_, QV_AGENT_DRIVER, password, alert, "--",
                                         "/usr/bin/setpriv", "--reuid", user, "--regid", user, "--clear-groups",
                                         editor_};
        command.insert(command.end(), arguments.begin(), arguments.end());
        // A sanitizer report must not pass for the editor's own exit status 1.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        std::string asan = std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":exitcode=86";
        return run(command, {"DISPLAY=:" + std::to_string(display_), "QT_QPA_PLATFORM=xcb", asan}, 100,
                   work_ + "/errors.log");
    }

    static bool says(const Outcome& outcome, const std::string& line)
    {
        return ("\n" + outcome.output).find("\n" + line + "\n") != std::string::npos;
    }

    // The editor's one line on standard error for a refused start, naming `cause`.
    static bool saysOnError(const Outcome& outcome, const std::string& cause)
    {
        const std::string line = std::string("trash-editor: Cannot run without admin privileges. ") + cause + " " +
                                 kInstead;
        return ("\n" + outcome.errors).find("\n" + line + "\n") != std::string::npos;
    }

    ReachableFolder folder_;  // the work folder: the copied editor, the policy, the sandbox's files
    std::string editor_, work_, policy_;
    int display_ = 0;
    pid_t xvfb_ = -1;
};

TEST_F(LaunchRoadsTest, WithoutAnAuthorisationServiceTheAlertIsShownAndTheExitStatusIs1)
{
    Outcome outcome = launch("nobus", "65534", "none", kAlertTitle, {"--an-argument"});
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_TRUE(says(outcome, "alert answered")) << outcome.output;
    EXPECT_TRUE(says(outcome, "exit 1")) << outcome.output;
    EXPECT_EQ(outcome.output.find("left "), std::string::npos) << "nothing may start:\n" << outcome.output;
    EXPECT_TRUE(saysOnError(outcome, "No authorisation service (polkit) answered.")) << outcome.errors;
}

TEST_F(LaunchRoadsTest, RefusedRightsShowTheAlertAndStartNothing)
{
    // pkexec asks the one password; when it starts nothing, it gives no cause to tell.
    constexpr const char* kNotGiven = "The administrator's password was not given: it was refused, the password dialog "
                                      "was closed, or no authentication agent is running to ask for it.";
    struct Refusal {
        const char* how;
        const char* password;
        int prompts;
        const char* cause;  // on standard error, before the menu entries to use instead
    };
    for (Refusal refusal :
         {Refusal{"wrong password", "not-the-password", 1, kNotGiven}, Refusal{"no agent", "none", 0, kNotGiven}}) {
        SCOPED_TRACE(refusal.how);
        Outcome outcome = launch("polkit", "64001", refusal.password, kAlertTitle, {"--an-argument"});
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_TRUE(says(outcome, "prompts " + std::to_string(refusal.prompts))) << outcome.output;
        EXPECT_TRUE(says(outcome, "alert answered")) << outcome.output;
        EXPECT_TRUE(says(outcome, "exit 1")) << outcome.output;
        EXPECT_EQ(outcome.output.find("left "), std::string::npos) << "nothing may start:\n" << outcome.output;
        EXPECT_TRUE(saysOnError(outcome, refusal.cause)) << outcome.errors;
    }
}

TEST_F(LaunchRoadsTest, GrantedRightsStartOneCopyAsRootWithoutArgumentsAfterOnePrompt)
{
    Outcome outcome = launch("polkit", "64001", kPassword, "none", {"--first", "second argument"});
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // One password: pkcheck only checks that the right can be had, pkexec asks, and
    // polkit keeps nothing that a later start could use.
    EXPECT_TRUE(says(outcome, "prompts 1")) << outcome.output;
    EXPECT_TRUE(says(outcome, "exit 0")) << outcome.output;
    // The second copy, left running when the first ended: user 0, its own path only.
    std::string path = std::regex_replace(editor_, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    EXPECT_TRUE(std::regex_search(outcome.output, std::regex("(^|\n)left [0-9]+ uid 0 0 argv 1 " + path + "\n")))
        << outcome.output;
    std::size_t first = outcome.output.find("left ");
    EXPECT_EQ(outcome.output.find("left ", first + 1), std::string::npos) << "one second copy only:\n"
                                                                          << outcome.output;
}

}  // namespace
