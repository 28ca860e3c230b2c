// The authorisation layer without a polkit daemon of its own: references, argument
// checks, and the answers of the real polkit programs when no service runs.
#include "platform/security/Authorization.h"
#include "platform/security/PolkitTools_p.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The execute right, alone in its set, is the valid request the tests compare against: with no
// system bus it reaches the service step and yields errAuthorizationInternal, while another name
// is denied.
AuthorizationItem adminRight{kAuthorizationRightExecute, 0, nullptr, 0};
AuthorizationRights adminRights{1, &adminRight};
constexpr AuthorizationFlags kAskFlags =
    kAuthorizationFlagInteractionAllowed | kAuthorizationFlagExtendRights | kAuthorizationFlagPreAuthorize;

// Passing no rights means creation has nothing to ask for, so this also succeeds where no bus
// runs. EXPECT is used because gtest's ASSERT macros return without a value and fit only void
// functions; after a failure the test goes on with a null reference.
AuthorizationHolder makeReference()
{
    AuthorizationRef reference = nullptr;
    EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &reference), errAuthorizationSuccess);
    return AuthorizationHolder(reference);
}

// Looks only for the socket's path and never connects, so a socket left behind by a stopped bus
// also counts as running and the tests that depend on this skip.
bool systemBusRuns()
{
    struct stat info {};
    return ::stat("/run/dbus/system_bus_socket", &info) == 0;
}

}  // namespace

TEST(AuthorizationTest, ReferencesAreRefusedOnceFreedAndWhenForeign)
{
    // A raw reference, since the test frees it by hand and then passes the same stale value on.
    AuthorizationRef reference = nullptr;
    ASSERT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &reference), errAuthorizationSuccess);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(AuthorizationFree(reference, kAuthorizationFlagDefaults), errAuthorizationSuccess);
    EXPECT_EQ(AuthorizationFree(reference, kAuthorizationFlagDefaults), errAuthorizationInvalidRef);
    // Rights, flags and, below, the path are all valid, so the stale reference is the one reason
    // left to refuse.
    EXPECT_EQ(AuthorizationCopyRights(reference, &adminRights, nullptr, kAskFlags, nullptr), errAuthorizationInvalidRef);
    char* const noArguments[] = {nullptr};
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(reference, "/bin/true", 0, noArguments, nullptr),
              errAuthorizationInvalidRef);
    EXPECT_EQ(AuthorizationFree(nullptr, kAuthorizationFlagDefaults), errAuthorizationInvalidRef);
    EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, nullptr), errAuthorizationInvalidPointer);
}

TEST(AuthorizationTest, MalformedRequestsAreRefusedWithoutAskingPolkit)
{
    AuthorizationHolder reference = makeReference();
    // The count promises one item but the pointer gives none; reading items[0] would dereference
    // null.
    AuthorizationRights noItems{1, nullptr};
    AuthorizationItem unnamed{nullptr, 0, nullptr, 0};
    AuthorizationRights unnamedRight{1, &unnamed};
    AuthorizationItem other{"system.preferences", 0, nullptr, 0};
    AuthorizationRights otherRight{1, &other};
    AuthorizationRights* record = nullptr;

    EXPECT_EQ(AuthorizationCopyRights(reference.get(), nullptr, nullptr, kAskFlags, nullptr), errAuthorizationInvalidSet);
    EXPECT_EQ(AuthorizationCopyRights(reference.get(), &noItems, nullptr, kAskFlags, nullptr), errAuthorizationInvalidSet);
    EXPECT_EQ(AuthorizationCopyRights(reference.get(), &unnamedRight, nullptr, kAskFlags, nullptr),
              errAuthorizationInvalidSet);
    // The request is valid apart from the last argument: asking for the granted set back is
    // refused, so callers must pass nullptr there.
    EXPECT_EQ(AuthorizationCopyRights(reference.get(), &adminRights, nullptr, kAskFlags, &record),
              errAuthorizationInvalidPointer);
    // Well formed but naming a different right: the answer is a denial, not an invalid set.
    EXPECT_EQ(AuthorizationCopyRights(reference.get(), &otherRight, nullptr, kAskFlags, nullptr), errAuthorizationDenied);
    // With a count of 0 the null item pointer is acceptable, and there is nothing to authorise.
    AuthorizationRights empty{0, nullptr};
    EXPECT_EQ(AuthorizationCopyRights(reference.get(), &empty, nullptr, kAskFlags, nullptr), errAuthorizationSuccess);

    // Starts as a non-null marker, never dereferenced, so the null check below proves that the
    // failed creation overwrote it.
    AuthorizationRef created = reinterpret_cast<AuthorizationRef>(1);
    EXPECT_EQ(AuthorizationCreate(&unnamedRight, nullptr, kAskFlags, &created), errAuthorizationInvalidSet);
    EXPECT_EQ(created, nullptr);
}

TEST(AuthorizationTest, NoAuthorisationServiceIsAnInternalFailure)
{
    if (systemBusRuns()) GTEST_SKIP() << "a system message bus runs here; the launch tests cover polkit";
    AuthorizationHolder reference = makeReference();
    EXPECT_EQ(AuthorizationCopyRights(reference.get(), &adminRights, nullptr, kAskFlags, nullptr),
              errAuthorizationInternal);
    // The same answer when the rights are asked for at creation; no reference is made.
    AuthorizationRef created = nullptr;
    EXPECT_EQ(AuthorizationCreate(&adminRights, nullptr, kAskFlags, &created), errAuthorizationInternal);
    EXPECT_EQ(created, nullptr);
}

TEST(AuthorizationTest, MissingPolkitProgramsAreFailuresNotCrashes)
{
    // The two steps report a missing program differently: the check as an internal failure, the
    // start as a tool that could not be executed.
    EXPECT_EQ(polkit::checkAuthorization("/nonexistent/pkcheck", polkit::kActionID, true), errAuthorizationInternal);
    EXPECT_EQ(polkit::startPrivileged("/nonexistent/pkexec", "/bin/true", {}), errAuthorizationToolExecuteFailure);
}

TEST(AuthorizationTest, RelaunchRefusesPathsPkexecWouldReadOtherwise)
{
    AuthorizationHolder reference = makeReference();
    char* const noArguments[] = {nullptr};
    // None of these is absolute: pkexec would look up a bare name in PATH and take a leading dash
    // as one of its own options.
    for (const char* path : {"", "trash-editor", "--help", "-u"})
        EXPECT_EQ(AuthorizationExecuteWithPrivileges(reference.get(), path, 0, noArguments, nullptr),
                  errAuthorizationToolExecuteFailure)
            << path;
    std::FILE* pipe = nullptr;
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(reference.get(), "/bin/true", 0, noArguments, &pipe),
              errAuthorizationInvalidPointer);
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(reference.get(), nullptr, 0, noArguments, nullptr),
              errAuthorizationInvalidPointer);
}

TEST(AuthorizationTest, RelaunchWithoutServiceReportsThatPkexecGaveUp)
{
    if (systemBusRuns()) GTEST_SKIP() << "a system message bus runs here; the launch tests cover polkit";
    // A missing pkexec gives the same error code, as the test of missing programs shows, so
    // without this skip the test could pass without pkexec ever running.
    if (::access(polkit::kPkexecPath, X_OK) != 0) GTEST_SKIP() << "no " << polkit::kPkexecPath;
    AuthorizationHolder reference = makeReference();
    char* const noArguments[] = {nullptr};
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(reference.get(), "/bin/true", 0, noArguments, nullptr),
              errAuthorizationToolExecuteFailure);
}

TEST(AuthorizationTest, StartTimeIsReadForLiveProcessesOnly)
{
    std::optional<unsigned long long> own = polkit::processStartTime(::getpid());
    ASSERT_TRUE(own.has_value());
    EXPECT_GT(*own, 0u);
    // No process has pid -1; the result must be empty, not a zero that could pass for a start
    // time.
    EXPECT_FALSE(polkit::processStartTime(-1).has_value());
}

// A kept authentication would let any program in the user's session start the editor
// as root again, unasked, for minutes: every start asks.
TEST(AuthorizationTest, ActionFileAsksForThePasswordEveryTimeAndKeepsNothing)
{
    // If the template can't be opened the text stays empty, and the first search below fails; the
    // check for "_keep" alone would pass.
    std::ifstream file(QV_POLICY_TEMPLATE);
    std::stringstream text;
    text << file.rdbuf();
    std::string policy = text.str();
    EXPECT_NE(policy.find(std::string("<action id=\"") + polkit::kActionID + "\">"), std::string::npos);
    // The closing tag is part of the search, so "auth_admin_keep" does not match.
    for (const char* kind : {"allow_any", "allow_inactive", "allow_active"})
        EXPECT_NE(policy.find(std::string("<") + kind + ">auth_admin</" + kind + ">"), std::string::npos) << kind;
    EXPECT_EQ(policy.find("_keep"), std::string::npos);
    // This is the template, so the placeholder must still be there: LaunchRoadsTest puts the
    // editor's path in its place, and its replace call throws when the search finds nothing.
    EXPECT_NE(policy.find("\"org.freedesktop.policykit.exec.path\">@QV_POLKIT_EXEC_PATH@<"), std::string::npos);
    // Without allow_gui pkexec does not pass DISPLAY and XAUTHORITY on, and the editor started as
    // root could not open its windows.
    EXPECT_NE(policy.find("\"org.freedesktop.policykit.exec.allow_gui\">true<"), std::string::npos);
}
