/*
 * Runs the editor as root inside a bubblewrap view and turns what is left afterwards into a
 * RootRoadRun. Two sides run at once: a shell script inside the view starts and ends the editor,
 * while the code outside watches the display with xdotool. They meet only through files in the
 * work folder, which is bound at the same path on both sides: "done" tells the script to stop,
 * "report" and "editor.log" carry the results back.
 */
#include "RootRoadView.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The folders the view leaves out (/System, /Users: no Dock here) or makes anew.
const char* const kNotBound[] = {"proc", "tmp", "System", "Users"};

std::vector<std::string> viewArguments(const std::string& work)
{
    std::vector<std::string> arguments{"bwrap"};
    // bubblewrap run by an ordinary user needs a user namespace to appear as uid 0; the real
    // superuser already is.
    if (::geteuid() != 0) arguments.insert(arguments.end(), {"--unshare-user", "--uid", "0", "--gid", "0"});
    arguments.insert(arguments.end(), {"--unshare-pid", "--die-with-parent", "--proc", "/proc"});
    for (const auto& entry : fs::directory_iterator("/")) {
        const std::string name = entry.path().filename().string();
        bool skipped = false;
        for (const char* left : kNotBound) skipped = skipped || name == left;
        if (skipped) continue;
        // A link such as /bin to usr/bin is made again as a link, since binding it would put its
        // target's contents there instead.
        if (entry.is_symlink())
            arguments.insert(arguments.end(), {"--symlink", fs::read_symlink(entry.path()), entry.path()});
        else arguments.insert(arguments.end(), {"--dev-bind", entry.path(), entry.path()});
    }
    // bubblewrap applies these in order: the empty /tmp must come first, or it would cover the X
    // socket and a work folder below /tmp.
    arguments.insert(arguments.end(),
                     {"--tmpfs", "/tmp", "--bind", "/tmp/.X11-unix", "/tmp/.X11-unix", "--bind", work, work});
    return arguments;
}

// Runs the editor, waits for its end or for the test's "done", and reports.
constexpr const char* kScript = R"(work=$1; shift
"$@" >"$work/editor.log" 2>&1 &
editor=$!
while kill -0 "$editor" 2>/dev/null && [ ! -e "$work/done" ]; do sleep 0.1; done
kill "$editor" 2>/dev/null
wait "$editor"
status=$?
{
    for entry in /proc/[0-9]*; do
        [ "${entry#/proc/}" = "$$" ] && continue
        read -r name < "$entry/comm" 2>/dev/null && echo "process $name"
    done
    for entry in /tmp/* /tmp/.[!.]*; do [ -e "$entry" ] && echo "tmp ${entry#/tmp/}"; done
    for entry in /System /Users; do [ -e "$entry" ] && echo "made $entry"; done
    echo "exit $status"
} >"$work/report"
)";

// A title pattern of "." matches any window with a non-empty name; xdotool prints one id per line
// and fails when none matches, which gives "" here.
std::string visibleWindow(const std::string& display)
{
    const CommandResult found =
        runCommand({"xdotool", "search", "--onlyvisible", "--name", "."}, environmentWith({"DISPLAY=" + display}), 5s,
                   false);
    return found.status == 0 ? found.output.substr(0, found.output.find('\n')) : std::string();
}

}  // namespace

bool rootRoadViewsWork(const std::string& work)
{
    std::vector<std::string> arguments = viewArguments(work);
    arguments.insert(arguments.end(), {"--", "/bin/true"});
    return fs::exists("/tmp/.X11-unix") && runCommand(arguments, environmentWith({}), 20s).status == 0;
}

RootRoadRun runEditorInView(const std::string& editor, const std::string& display, const std::string& work,
                            const std::vector<std::string>& environment,
                            const std::function<void(const std::string& window)>& whileShown,
                            const std::vector<std::string>& runAs)
{
    std::vector<std::string> arguments = viewArguments(work);
    // After -c and the script, "sh" becomes $0 and the work folder $1; once shifted, "$@" is the
    // runAs prefix followed by the editor.
    arguments.insert(arguments.end(), {"--", "/bin/sh", "-c", kScript, "sh", work});
    arguments.insert(arguments.end(), runAs.begin(), runAs.end());
    arguments.push_back(editor);
    std::vector<std::string> overrides{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "HOME=" + work + "/home"};
    overrides.insert(overrides.end(), environment.begin(), environment.end());
    fs::create_directories(work + "/home");
    // A "done" left by an earlier run in the same folder would end the new editor at once, and an
    // old report could pass for this one's.
    fs::remove(work + "/done");
    fs::remove(work + "/report");

    RootRoadRun run;
    ChildProcess view(arguments, environmentWith(overrides), work + "/view.log");
    eventually([&] { return !(run.window = visibleWindow(display)).empty() || !view.isRunning(); }, 30s);
    if (!run.window.empty()) {
        // The title is read before whileShown, which may close the window.
        const CommandResult name = runCommand({"xdotool", "getwindowname", run.window},
                                              environmentWith({"DISPLAY=" + display}), 5s, false);
        if (whileShown) whileShown(run.window);
        run.window = name.output.substr(0, name.output.find('\n'));
    }
    // Written even when no window appeared, because the script waits for it as long as the editor
    // lives.
    std::ofstream(work + "/done") << "done\n";
    (void)view.waitForExit(60s);

    std::ifstream report(work + "/report");
    for (std::string line; std::getline(report, line);) {
        // An editor killed by SIGTERM is reported as "exit 143" (128 + 15), and the text from
        // index 5 gives 143.
        if (line.rfind("exit ", 0) == 0) run.exitStatus = std::stoi(line.substr(5));
        else run.left.push_back(line);
    }
    std::ifstream log(work + "/editor.log");
    std::stringstream text;
    text << log.rdbuf();
    run.output = text.str();
    return run;
}
