// Test driver, run inside the polkit sandbox: starts a command the way a user would,
// with a text authentication agent (pkttyagent on a pseudo-terminal) registered for
// it that answers every password prompt, optionally answers an alert window by
// pressing Return (xdotool), and afterwards reports the processes the command left
// behind (this driver is their subreaper), then ends them.
//   qv_polkit_agent_driver PASSWORD|none ALERT-TITLE|none -- COMMAND...
// Output lines: "prompts N", "alert answered", "left <pid> uid <Uid line> argv <n> <args>",
// "exit N" (or "signal N"); a command that does not end within 80 s first gets
// "timeout" and a "stuck <pid> State: ... wchan ... argv ..." line for every process
// below the driver, and is killed.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "driver: %s: %s\n", what, std::strerror(errno));
    std::exit(125);
}

// The command, stopped before its exec until the agent is registered for its pid
// (the pid and start time stay the same across exec).
pid_t startGated(char** command, int& gate)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
    pid_t child = ::fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        ::setsid();  // no controlling terminal: nothing may prompt on the caller's
        char byte;
        ::close(fds[1]);
        if (::read(fds[0], &byte, 1) != 1) ::_exit(125);
        ::execv(command[0], command);
        ::_exit(127);
    }
    ::close(fds[0]);
    gate = fds[1];
    return child;
}

pid_t startAgent(pid_t subject, int& terminal)
{
    terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) fail("pty");
    std::string slave = ::ptsname(terminal);
    int notify[2];
    if (::pipe(notify) != 0) fail("pipe");
    pid_t agent = ::fork();
    if (agent < 0) fail("fork");
    if (agent == 0) {
        ::setsid();
        int tty = ::open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
        for (int stream = 0; stream <= 2; ++stream) ::dup2(tty, stream);
        ::close(notify[0]);
        std::string process = std::to_string(subject);
        std::string fd = std::to_string(notify[1]);
        ::execl("/usr/bin/pkttyagent", "pkttyagent", "--process", process.c_str(), "--notify-fd", fd.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(notify[1]);
    char byte;
    while (::read(notify[0], &byte, 1) > 0) {}  // closed once registered
    ::close(notify[0]);
    return agent;
}

// Presses Return on the alert until it is gone, and succeeds then: a modal alert left
// unanswered would keep the command from ending at all. A window is found by its
// title before it is shown, and a key pressed before the dialog takes input is lost,
// so the key is pressed again while the alert is still there. A single press may fail
// harmlessly (the window closes between key down and key up).
pid_t answerAlert(const char* title)
{
    pid_t answerer = ::fork();
    if (answerer == 0) {
        std::string pattern = std::string("^") + title + "$";
        const char* script =
            "shown() { /usr/bin/xdotool search --onlyvisible --name \"$1\" 2>/dev/null | head -n 1; }\n"
            "until window=$(shown \"$1\"); [ -n \"$window\" ]; do sleep 0.1; done\n"
            "while [ -n \"$window\" ]; do\n"
            "    /usr/bin/timeout 5 /usr/bin/xdotool windowfocus --sync \"$window\" key Return 2>/dev/null\n"
            "    sleep 1\n"
            "    window=$(shown \"$1\")\n"
            "done\n"
            "exit 0\n";
        ::execl("/bin/sh", "sh", "-c", script, "sh", pattern.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return answerer;
}

std::vector<pid_t> childrenOf(pid_t parent, pid_t except)
{
    std::vector<pid_t> found;
    DIR* list = ::opendir("/proc");
    while (dirent* entry = list ? ::readdir(list) : nullptr) {
        pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0 || pid == except) continue;
        std::ifstream status("/proc/" + std::string(entry->d_name) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0 && std::atoi(line.c_str() + 5) == parent) found.push_back(pid);
    }
    if (list) ::closedir(list);
    return found;
}

void report(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line, uid;
    while (std::getline(status, line))
        if (line.rfind("Uid:", 0) == 0) uid = line.substr(4);
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> argv;
    std::string argument;
    while (std::getline(cmdline, argument, '\0')) argv.push_back(argument);
    std::istringstream fields(uid);
    std::string real, effective;
    fields >> real >> effective;
    std::printf("left %d uid %s %s argv %zu", pid, real.c_str(), effective.c_str(), argv.size());
    for (const std::string& each : argv) std::printf(" %s", each.c_str());
    std::printf("\n");
}

// Every process below this one, each with its state and what it waits in: what a
// command that did not end was doing.
void reportStuck(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, parent)
    DIR* list = ::opendir("/proc");
    while (dirent* entry = list ? ::readdir(list) : nullptr) {
        pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream status("/proc/" + std::string(entry->d_name) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0) parents.emplace_back(pid, std::atoi(line.c_str() + 5));
    }
    if (list) ::closedir(list);
    std::vector<pid_t> below{root};
    for (std::size_t next = 0; next < below.size(); ++next)
        for (auto [pid, parent] : parents)
            if (parent == below[next]) below.push_back(pid);
    for (std::size_t index = 1; index < below.size(); ++index) {
        const std::string proc = "/proc/" + std::to_string(below[index]);
        std::string state, wchan, argument, argv;
        std::ifstream status(proc + "/status");
        while (std::getline(status, state) && state.rfind("State:", 0) != 0) {}
        std::getline(std::ifstream(proc + "/wchan"), wchan);
        std::ifstream cmdline(proc + "/cmdline");
        while (std::getline(cmdline, argument, '\0')) argv += " " + argument;
        std::printf("stuck %d %s wchan %s argv%s\n", below[index], state.c_str(), wchan.c_str(), argv.c_str());
    }
}

void end(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int tick = 0; tick < 300; ++tick) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Until the terminal (the master side shares the slave's settings) no longer echoes,
// or the deadline.
void waitForEchoOff(int terminal, time_t deadline)
{
    termios settings{};
    while (::tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO) && std::time(nullptr) <= deadline)
        ::usleep(1000);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) return 125;
    std::string password = argv[1];
    std::string alert = argv[2];
    // A command still running after 80 s is reported and ended; the alarm ends a
    // driver stuck anywhere else.
    ::alarm(90);
    const time_t deadline = std::time(nullptr) + 80;
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    int gate = -1;
    pid_t command = startGated(argv + 4, gate);
    int terminal = -1;
    pid_t agent = password == "none" ? -1 : startAgent(command, terminal);
    pid_t answerer = alert == "none" ? -1 : answerAlert(alert.c_str());
    if (::write(gate, "g", 1) != 1) fail("gate");
    ::close(gate);

    int prompts = 0, status = 0;
    std::string seen;
    while (::waitpid(command, &status, WNOHANG) != command) {
        if (std::time(nullptr) > deadline) {
            std::printf("timeout\n");
            reportStuck(::getpid());
            std::fflush(stdout);
            ::kill(command, SIGKILL);
            ::waitpid(command, &status, 0);
            break;
        }
        pollfd wake{terminal, POLLIN, 0};
        if (terminal < 0 || ::poll(&wake, 1, 50) <= 0) {
            if (terminal < 0) ::usleep(50000);
            continue;
        }
        char buffer[512];
        ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0) continue;
        seen.append(buffer, got);
        if (seen.find("Password:") != std::string::npos) {
            seen.clear();
            ++prompts;
            // The agent prints the prompt and only then turns echo off, flushing what
            // the terminal holds unread: a password typed in between is lost, and
            // the agent waits for another. So it is typed once echo is off.
            waitForEchoOff(terminal, deadline);
            std::string line = password + "\n";
            (void)!::write(terminal, line.data(), line.size());
        }
    }
    std::printf("prompts %d\n", prompts);
    if (answerer > 0) {
        int answered = 0;
        for (int tick = 0; tick < 100 && ::waitpid(answerer, &answered, WNOHANG) != answerer; ++tick) ::usleep(10000);
        if (WIFEXITED(answered) && WEXITSTATUS(answered) == 0) std::printf("alert answered\n");
        ::kill(answerer, SIGKILL);
        ::waitpid(answerer, nullptr, 0);
    }
    for (pid_t left : childrenOf(::getpid(), agent)) {
        report(left);
        end(left);
    }
    if (agent > 0) end(agent);
    if (WIFEXITED(status)) std::printf("exit %d\n", WEXITSTATUS(status));
    else std::printf("signal %d\n", WTERMSIG(status));
    return 0;
}
