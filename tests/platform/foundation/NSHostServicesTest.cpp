/*
 * Checks the assertion macros with the exception they raise, the log line on standard error, and
 * the helpers that run a shell command and find the running program.
 */
#include "platform/foundation/NSAssertionHandler.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

struct Checked {
    int lineOfCheck = 0;
    void require(bool condition)
    {
        // Records the line of the NSAssert that follows directly, for comparison with the line in
        // the exception. The two statements must stay on adjacent lines.
        lineOfCheck = __LINE__ + 1;
        NSAssert(condition, "require:", "Point must be within bitmap.");
    }
};

TEST(NSAssertionHandlerTest, FailureCarriesMessageMethodFileBaseNameAndLine)
{
    Checked checked;
    EXPECT_NO_THROW(checked.require(true));
    try {
        checked.require(false);
        FAIL() << "no exception";
    } catch (const NSInternalInconsistencyException& error) {
        EXPECT_STREQ(error.what(), "Point must be within bitmap.");
        EXPECT_EQ(error.description(), "Point must be within bitmap.");
        EXPECT_EQ(error.method(), "require:");
        EXPECT_EQ(error.file(), "NSHostServicesTest");
        EXPECT_EQ(error.line(), checked.lineOfCheck);
    }
}

void freeFunctionCheck(double value)
{
    NSCAssert(value >= 0, "BMCheck", "Value must not be negative.");
}

TEST(NSAssertionHandlerTest, FreeFunctionsAndFullPathsGiveTheBaseName)
{
    EXPECT_NO_THROW(freeFunctionCheck(0));
    EXPECT_THROW(freeFunctionCheck(-1), NSInternalInconsistencyException);
    try {
        // Calling the handler directly allows a path with folders in it: both the folders and the
        // ".cpp" ending have to go.
        NSAssertionHandler::currentHandler().handleFailureInMethod(
            "m", nullptr, "src/QVImageBitmapRep/BitmapContextRep.cpp", 7, "d");
    } catch (const NSInternalInconsistencyException& error) {
        EXPECT_EQ(error.file(), "BitmapContextRep");
        EXPECT_EQ(error.line(), 7);
    }
}

TEST(NSLogTest, WritesOneLineToStandardError)
{
    testing::internal::CaptureStderr();
    // The percent signs must come out unchanged, which shows that the message is not treated as a
    // format string.
    NSLog("Failed to create bitmap! 100% %s");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create bitmap! 100% %s\n");
}

TEST(NSProcessTest, ShellCommandGivesItsExitStatus)
{
    // The result is a wait status and not the exit code itself, so 3 has to be taken out with
    // WEXITSTATUS; plain success is 0 in either form.
    int status = NSRunShellCommand("exit 3");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(NSRunShellCommand("true"), 0);
}

TEST(NSProcessTest, ExecutablePathIsThisTestProgram)
{
    std::string path = NSExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Tied to the name of the test executable, so renaming that program means changing this line.
    EXPECT_TRUE(path.ends_with("/foundation_tests")) << path;
}

}  // namespace
