/*
 * Runs traceStep and traceStepOnce in forked children with QV_STEP_TRACE naming a chosen path,
 * then inspects the file system from the parent. One test checks the form and order of lines
 * appended to an existing file; the other checks that unsuitable paths are neither created nor
 * written to.
 */
#include "platform/foundation/StepTrace.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The trace opens its file once a process, so each case traces in a child of its own.
void traceInChild(const std::string& path, int times)
{
    // The variable is set in the child only, so the parent's environment stays as it was. The
    // child leaves through _exit, which keeps it from running the remaining tests or the parent's
    // exit handlers.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("QV_STEP_TRACE", path.c_str(), 1);
        bool once = false;
        for (int i = 0; i < times; ++i) {
            traceStep("plain-step");
            traceStepOnce(once, "once-step");
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Fails if a signal ended the child; the exit code itself is not checked.
    ASSERT_TRUE(WIFEXITED(status));
}

std::string contents(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(StepTraceTest, AppendsOneLineAStepToAFileThatExists)
{
    TemporaryFolder folder;
    const fs::path trace = fs::path(folder.path()) / "trace";
    // The temporary stream closes at the end of the statement, so the line is on disk before the
    // child starts.
    std::ofstream(trace) << "earlier line\n";
    traceInChild(trace, 2);

    std::istringstream lines(contents(trace));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "earlier line");
    std::vector<std::string> steps;
    while (std::getline(lines, line)) {
        long long at = 0;
        int pid = 0;
        std::string program, step;
        std::istringstream fields(line);
        // Four fields parted by blanks: a time, the pid, the program and the step.
        ASSERT_TRUE(fields >> at >> pid >> program >> step) << line;
        EXPECT_GT(at, 0);
        EXPECT_GT(pid, 0);
        steps.push_back(step);
    }
    // Two rounds give "plain-step" twice but "once-step" once, since both rounds share the flag.
    EXPECT_EQ(steps, (std::vector<std::string>{"plain-step", "once-step", "plain-step"}));
}

TEST(StepTraceTest, WritesNothingWhereTheNameIsNoRegularFileOfItsOwn)
{
    TemporaryFolder folder;
    const fs::path base(folder.path());
    std::ofstream(base / "target") << "kept\n";
    fs::create_symlink(base / "target", base / "link");
    fs::create_directory(base / "folder");
    ASSERT_EQ(::mkfifo((base / "fifo").c_str(), 0600), 0);

    struct Case {
        const char* name;
        const char* path;
    };
    // Opening a FIFO for writing normally waits for a reader, so a trace that did so would hang
    // the child and this test with it.
    const Case cases[] = {{"missing file", "missing"}, {"link to a file", "link"}, {"folder", "folder"},
                          {"FIFO without a reader", "fifo"}, {"empty name", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty name is passed as it is, because base / "" would name the folder instead.
        traceInChild(*c.path ? (base / c.path).string() : std::string(), 1);
    }
    EXPECT_FALSE(fs::exists(base / "missing"));
    EXPECT_EQ(contents(base / "target"), "kept\n");
    EXPECT_TRUE(fs::is_empty(base / "folder"));
}
