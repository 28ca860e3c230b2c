#pragma once
// Tests of code that works on the fixed system paths run inside a private filesystem
// view made by scripts/sandbox, in a pid space of their own, so that the Dock restarts
// they cause reach only the Docks they started and everything they start ends with
// that space. Outside the view a test binary lays out a fresh view and runs itself
// again inside it. QV_SOURCE_DIR and QV_BINARY_DIR name the source and build trees.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// True when this process should run its tests here: inside the view (`variable` is
// set) or only listing them for CTest.
inline bool QVTestsRunHere(int argc, char** argv, const char* variable)
{
    if (std::getenv(variable)) return true;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--gtest_list_tests") return true;
    return false;
}

// Runs this binary again, with the same arguments and `variable` set, inside a fresh
// view under a temporary folder named after `prefix`; its exit status, 1 on failure.
inline int QVRunTestsInView(int argc, char** argv, const char* variable, const char* prefix)
{
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(folder.data())) return 1;
    std::vector<std::string> words = {"unshare", "--pid", "--fork", "--mount-proc"};
    if (::geteuid() != 0) words.insert(words.begin() + 1, {"--user", "--map-root-user"});
    // The tests work in the host's scratch folders and on displays of their own.
    words.insert(words.end(), {QV_SOURCE_DIR "/scripts/sandbox", "--share-host", folder + "/root", "--",
                               std::filesystem::read_symlink("/proc/self/exe").string()});
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    std::vector<char*> command;
    for (std::string& word : words) command.push_back(word.data());
    command.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        ::setenv(variable, "1", 1);
        ::setenv("QV_BUILD_DIR", QV_BINARY_DIR, 1);
        ::execvp(command[0], command.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {}
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
