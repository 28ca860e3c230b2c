/*
 * Tests how a bundle's executable is found and how the built `open` command starts it. The lookup
 * is called directly, on a good bundle and on several near misses, while `open` runs as a program
 * and is judged by its status, its output and what /proc shows of the process it leaves behind.
 * That process is a shell script that reports its pid in one file and waits for another, so it
 * stays alive while the test inspects it.
 */
#include "DockTestSupport.h"
#include "dock/BundleLaunch.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kOpen = QV_BINARY_DIR "/bin/open";

// A bundle whose executable writes its pid into `pidFile` and then waits until the
// file `go` exists (or its folder is gone).
void makeProbeBundle(const std::string& bundle, const std::string& pidFile, const std::string& go)
{
    makeFolders(bundle + "/Contents/MacOS");
    const std::string executable = bundle + "/Contents/MacOS/Probe";
    // The pid is written under another name and then renamed, so whoever sees `pidFile` finds it
    // complete. Watching `pidFile` as well as `go` lets the probe end when a failed test never
    // writes `go`.
    writeFile(executable, "#!/bin/sh\n"
                          "echo $$ > '" + pidFile + ".part' && mv '" + pidFile + ".part' '" + pidFile + "'\n"
                          "while [ -e '" + pidFile + "' ] && [ ! -e '" + go + "' ]; do sleep 0.02; done\n");
    ::chmod(executable.c_str(), 0755);
}

std::string linkTarget(const std::string& path)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating null, so the string is built from the returned length.
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

// Field 6 of /proc/PID/stat, after the parenthesised command name.
std::string sessionOf(const std::string& pid)
{
    const std::string stat = readFile("/proc/" + pid + "/stat");
    // The command name may itself hold spaces and parentheses, so the search is for the last one.
    // "42 (a (b) c) S 1 42 42" leaves "S 1 42 42", whose fourth field is the session.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string state, parent, group, session;
    fields >> state >> parent >> group >> session;
    return session;
}

TEST(BundleLaunchTest, FindsTheExecutableNamedAfterTheBundle)
{
    TemporaryFolder folder;
    makeProbeBundle(folder / "Probe.app", folder / "report", folder / "go");
    const std::string executable = folder / "Probe.app/Contents/MacOS/Probe";
    EXPECT_EQ(executable, bundleExecutablePath(folder / "Probe.app"));
    // Trailing slashes must not leave the bundle with an empty name.
    EXPECT_EQ(executable, bundleExecutablePath(folder / "Probe.app//"));

    // The near misses: Other.app has no executable, Linked.app is a link to a file, Plain.app is a
    // file itself, NoExec.app's script is not made executable, Dir.app has a folder in the
    // executable's place, and Probe lacks the extension.
    makeFolders(folder / "Other.app/Contents/MacOS");
    ::symlink(executable.c_str(), (folder / "Linked.app").c_str());
    writeFile(folder / "Plain.app", "");
    makeFolders(folder / "NoExec.app/Contents/MacOS");
    writeFile(folder / "NoExec.app/Contents/MacOS/NoExec", "#!/bin/sh\n");
    makeFolders(folder / "Dir.app/Contents/MacOS/Dir");
    makeFolders(folder / "Probe/Contents/MacOS");
    for (const std::string& notABundle :
         {folder / "Other.app", folder / "Plain.app", folder / "NoExec.app", folder / "Dir.app",
          folder / "Probe", folder / ".app", folder / "Missing.app", std::string()}) {
        SCOPED_TRACE(notABundle);
        EXPECT_EQ("", bundleExecutablePath(notABundle));
    }
}

TEST(BundleLaunchTest, OpenStartsTheBundleDetachedAndReturnsAtOnce)
{
    TemporaryFolder folder;
    makeProbeBundle(folder / "Probe.app", folder / "pid", folder / "go");
    // The probe waits for "go", so open's return cannot have waited for the probe.
    const ProcessResult opened = runProcess({kOpen, folder / "Probe.app"});
    EXPECT_EQ(0, opened.status) << opened.output;
    EXPECT_EQ("", opened.output);
    // open may return before the script has written its pid, so the test waits; without the file
    // the checks below would have no process to look at.
    ASSERT_TRUE(eventually([&] { return pathExists(folder / "pid"); }));
    std::string pid = readFile(folder / "pid");
    // The line break from echo has to go, as the pid becomes part of /proc paths.
    pid.erase(pid.find_last_not_of("\n") + 1);

    // A process that leads a session has its own pid as the session id, so equality shows that it
    // left the caller's session.
    EXPECT_EQ(pid, sessionOf(pid)) << "a session of its own";
    EXPECT_EQ("/", linkTarget("/proc/" + pid + "/cwd"));
    const std::string script = folder / "Probe.app/Contents/MacOS/Probe";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + pid + "/fd")) {
        const std::string fd = entry.path().filename().string();
        const std::string target = linkTarget(entry.path().string());
        // A shell keeps the script it is running open on a further descriptor, so that one target
        // is allowed; anything else would have leaked through open.
        if (fd == "0" || fd == "1" || fd == "2") EXPECT_EQ("/dev/null", target) << "descriptor " << fd;
        else EXPECT_EQ(script, target) << "descriptor " << fd << " inherited from the caller";
    }
    // Releases the probe only now, since its /proc entries vanish when it ends.
    writeFile(folder / "go", "");
}

TEST(BundleLaunchTest, OpenRefusesWhatIsNoBundle)
{
    TemporaryFolder folder;
    writeFile(folder / "file.txt", "");
    // In turn: no argument, a plain file, a bundle that does not exist, and two arguments. Each
    // must give status 1 and some message.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{kOpen}, {kOpen, folder / "file.txt"}, {kOpen, folder / "Gone.app"},
                                               {kOpen, folder.path(), folder.path()}}) {
        const ProcessResult result = runProcess(arguments);
        EXPECT_EQ(1, result.status);
        EXPECT_NE("", result.output);
    }
}

}  // namespace
