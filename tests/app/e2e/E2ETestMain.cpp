// The editor works on fixed system paths and restarts the Dock with "killall Dock",
// so the end-to-end test runs inside a private filesystem view made by scripts/sandbox,
// in a pid space of its own: the killall reaches only the Docks this test started, and
// everything the test started ends with that space. Outside the view the binary lays
// out a fresh view and runs itself again inside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kInViewVariable = "QV_E2E_TESTS_IN_VIEW";

bool onlyListing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--gtest_list_tests") return true;
    return false;
}

int runInView(int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-e2e-view-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    std::vector<std::string> words = {"unshare", "--pid", "--fork", "--mount-proc"};
    if (::geteuid() != 0) words.insert(words.begin() + 1, {"--user", "--map-root-user"});
    words.insert(words.end(), {QV_SOURCE_DIR "/scripts/sandbox", pattern + "/root", "--",
                               std::filesystem::read_symlink("/proc/self/exe").string()});
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    std::vector<char*> command;
    for (std::string& word : words) command.push_back(word.data());
    command.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        ::setenv(kInViewVariable, "1", 1);
        ::setenv("QV_BUILD_DIR", QV_BINARY_DIR, 1);
        ::execvp(command[0], command.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {}
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv(kInViewVariable) && !onlyListing(argc, argv)) return runInView(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
