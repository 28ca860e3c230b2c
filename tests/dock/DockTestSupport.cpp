/*
 * Gives the Dock tests their temporary folders, file helpers, solid test pictures and child
 * processes. Fixture colours pass through solidImage and the PNG encoder to disk, and pixelOf
 * turns a loaded pixel back into a colour to compare. Both ways of starting a program share one
 * spawn helper: runProcess collects the output and waits, while startProcess returns at once and
 * leaves it to the caller to end the child and reap it with waitForChild.
 */
#include "DockTestSupport.h"

#include "platform/imageio/CGImageEncoding.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

TemporaryFolder::TemporaryFolder()
{
    char pattern[] = "/tmp/qv-dock-test.XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() { removeTree(path_); }

// FTW_DEPTH visits the contents before their folder, which can only be removed once empty.
// FTW_PHYS keeps the walk from following links, so a link goes and its target stays. Errors are
// ignored, so the path may be absent or a single file.
void removeTree(const std::string& path)
{
    ::nftw(
        path.c_str(),
        [](const char* entry, const struct stat*, int, struct FTW*) {
            ::remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

bool pathExists(const std::string& path)
{
    // lstat does not follow links, so a link counts as existing even when its target is gone.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void makeFolders(const std::string& path)
{
    std::string partial;
    std::stringstream parts(path);
    // For "/a/b" the parts are "", "a" and "b", so partial grows from "/" to "/a/" to "/a/b/". The
    // empty first part makes no folder, and one that already exists is left as it is.
    for (std::string part; std::getline(parts, part, '/');) {
        partial += part + "/";
        if (!part.empty()) ::mkdir(partial.c_str(), 0755);
    }
}

DockImage solidImage(std::size_t width, std::size_t height, Colour colour)
{
    const std::uint32_t a = colour >> 24;
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    const auto premultiplied = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>((c * a + 127) / 255);
    };
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<std::uint8_t>(a);
        pixels[i + 1] = premultiplied((colour >> 16) & 0xff);
        pixels[i + 2] = premultiplied((colour >> 8) & 0xff);
        pixels[i + 3] = premultiplied(colour & 0xff);
    }
    return DockImage(CGImageCreateWithPremultipliedARGB(width, height, std::move(pixels)));
}

Colour pixelOf(CGImageRef image, std::size_t x, std::size_t y)
{
    const std::uint8_t* p = CGImageGetPremultipliedARGBData(image) + (y * CGImageGetWidth(image) + x) * 4;
    // Full transparency keeps no colour, and the division below would be by zero.
    if (p[0] == 0) return 0;
    // Exact for opaque pixels only: at alpha 128 the 100 that solidImage makes from 200 comes back
    // as (25500 + 64) / 128 = 199.
    const auto straight = [a = p[0]](std::uint8_t c) { return static_cast<Colour>((c * 255 + a / 2) / a); };
    return Colour{p[0]} << 24 | straight(p[1]) << 16 | straight(p[2]) << 8 | straight(p[3]);
}

void writePNG(const std::string& path, CGImageRef image)
{
    const std::vector<std::uint8_t> png = CGImageEncodePNG(image);
    ASSERT_FALSE(png.empty());
    writeFile(path, std::string(png.begin(), png.end()));
}

// Slots differ in red and green, generations only in blue: slot 0 is 0xff28e63c in generation 0,
// and its blue rises from 60 to 150 in generation 1.
FixtureColours fixtureColours(int generation)
{
    FixtureColours colours;
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        // Distinct opaque colours, none near the Dock's own background or floor.
        const std::uint32_t red = 40 + 25 * slot, green = 230 - 20 * slot, blue = 60 + 90 * generation;
        colours.perSlot[slot] = 0xff000000u | red << 16 | green << 8 | (blue & 0xff);
    }
    return colours;
}

void writeFixturePictures(const std::string& folder, const FixtureColours& colours)
{
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        const std::size_t side = (slot % 4) < 2 ? 256 : 128;
        writePNG(folder + "/" + std::string(kDockTrashFileNames[slot]),
                 solidImage(side, side, colours.perSlot[slot]).get());
    }
}

namespace {

struct SpawnEnvironment {
    std::vector<std::string> strings;
    std::vector<char*> pointers;
    // Ours, with each variable of `additions` replacing ours of the same name.
    SpawnEnvironment(const std::vector<std::string>& additions)
    {
        strings = additions;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            // The name keeps its "=", so that PATH= does not match a longer name such as PATHS=.
            // The rfind from position 0 below is a test for a prefix.
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& addition : additions) replaced = replaced || addition.rfind(name, 0) == 0;
            if (!replaced) strings.push_back(entry);
        }
        // Pointers are taken only once strings is complete, because growing the vector can move
        // the characters.
        for (std::string& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
};

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int outputFd, const std::string& stderrPath)
{
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    SpawnEnvironment env(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // With a descriptor, output and errors share the one pipe. Without, errors go to a file
    // emptied at each start, and standard output stays that of the test.
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + arguments[0]);
    return pid;
}

}  // namespace

int waitForChild(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Follows the shell's convention for a child ended by a signal: SIGTERM, 15, gives 143, so it
    // cannot be taken for a normal exit with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProcessResult runProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    int ends[2];
    // Close-on-exec leaves the child only the copies on 1 and 2. The parent closes its own write
    // end after the spawn, or the read loop would never see the end.
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = spawn(arguments, environment, ends[1], {});
    ::close(ends[1]);
    ProcessResult result;
    char buffer[4096];
    // Reads to the end before waiting: a child that fills the pipe would block for good if nobody
    // emptied it.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    result.status = waitForChild(pid);
    return result;
}

pid_t startProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& stderrPath)
{
    return spawn(arguments, environment, -1, stderrPath);
}

bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tried before the clock, so it runs at least once and once more after the
    // last sleep.
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
