/*
 * Calls requestEditorFromSession on the kinds of things that can stand at the request path, and
 * checks both the result and what was written. Each entry of kCases lays out one such thing and
 * may leave a read end open in a Held, which plays the session. The parameterised test then drains
 * that end to see whether the line arrived. Relative, empty and impossible paths have a test of
 * their own.
 */
#include "DockTestSupport.h"
#include "dock/SessionRequest.h"

#include <cctype>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor that the test closes with the scope.
struct Held {
    int fd = -1;
    Held() = default;
    // A copy would close the same descriptor twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (fd >= 0) ::close(fd);
    }
};

// The session's end of a FIFO: opened for reading without waiting for a writer.
void readEnd(Held& held, const std::string& fifo) { held.fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK); }

// Needs a non-blocking descriptor: the loop ends on 0 when no writer has the FIFO open, or on -1
// when one does but nothing is left to read.
std::string drain(int fd)
{
    std::string read;
    char bytes[256];
    for (ssize_t n; (n = ::read(fd, bytes, sizeof bytes)) > 0;) read.append(bytes, static_cast<std::size_t>(n));
    return read;
}

struct Case {
    // Also becomes the test's name, so it must stay unique once everything but letters and digits
    // turns into '_'.
    const char* what;
    SessionRequestResult expected;
    // Lays out the thing at `path` in `folder`; `reader` may hold the session's end.
    std::function<void(const TemporaryFolder& folder, const std::string& path, Held& reader)> layOut;
    bool needsRoot = false;
    const char* fixedPath = nullptr;  // a path of the system's instead of one in the folder
};

const std::vector<Case> kCases = {
    {"a FIFO the session reads", SessionRequestResult::sent,
     [](const TemporaryFolder&, const std::string& path, Held& reader) {
         ::mkfifo(path.c_str(), 0600);
         // A FIFO has a reader only while a descriptor is open for reading, so the test holds this
         // one until its checks are done.
         readEnd(reader, path);
     }},
    {"a FIFO nobody reads", SessionRequestResult::noSession,
     [](const TemporaryFolder&, const std::string& path, Held&) { ::mkfifo(path.c_str(), 0600); }},
    {"a full FIFO", SessionRequestResult::busy,
     [](const TemporaryFolder&, const std::string& path, Held& reader) {
         ::mkfifo(path.c_str(), 0600);
         // Must come before the writer: a non-blocking open for writing fails with ENXIO while
         // nobody reads.
         readEnd(reader, path);
         const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
         const std::string block(4096, 'x');
         // Writes until the FIFO refuses a block; with Linux's usual capacity of 64 KiB that takes
         // 16 blocks. The bytes stay after the writer closes because the reader is still open.
         while (::write(writer, block.data(), block.size()) > 0) {}
         ::close(writer);
     }},
    {"a regular file", SessionRequestResult::notAFifo,
     [](const TemporaryFolder&, const std::string& path, Held&) { writeFile(path, "kept"); }},
    {"a link to a FIFO the session reads", SessionRequestResult::notAFifo,
     [](const TemporaryFolder& folder, const std::string& path, Held& reader) {
         ::mkfifo((folder / "real").c_str(), 0600);
         // Reads the real FIFO, so a line sent through the link would show up in the drain.
         readEnd(reader, folder / "real");
         ::symlink((folder / "real").c_str(), path.c_str());
     }},
    {"a folder", SessionRequestResult::notAFifo,
     [](const TemporaryFolder&, const std::string& path, Held&) { ::mkdir(path.c_str(), 0700); }},
    {"a link to a character device", SessionRequestResult::notAFifo,
     [](const TemporaryFolder&, const std::string& path, Held&) { ::symlink("/dev/null", path.c_str()); }},
    {"a character device", SessionRequestResult::notAFifo, [](const TemporaryFolder&, const std::string&, Held&) {},
     false, "/dev/null"},
    {"nothing", SessionRequestResult::missing, [](const TemporaryFolder&, const std::string&, Held&) {}},
    {"a FIFO of another user", SessionRequestResult::notOwned,
     [](const TemporaryFolder&, const std::string& path, Held& reader) {
         ::mkfifo(path.c_str(), 0622);
         ::chown(path.c_str(), 65534, 65534);
         // With a reader present, the owner is the only thing that sets this case apart from the
         // one that is sent.
         readEnd(reader, path);
     },
     true},
};

// GoogleTest finds this by argument-dependent lookup and prints the description instead of the raw
// bytes of the Case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class SessionRequestTest : public ::testing::TestWithParam<Case> {};

TEST_P(SessionRequestTest, WritesTheLineOnlyToAFifoOfTheUsersOwnThatIsRead)
{
    if (GetParam().needsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root can give a FIFO to another user";
    TemporaryFolder folder;
    const std::string path = GetParam().fixedPath ? GetParam().fixedPath : folder / "requests";
    Held reader;
    GetParam().layOut(folder, path, reader);
    struct stat info {};
    // lstat does not follow links, so only a regular file at the path itself is read and compared;
    // reading a FIFO here could block.
    const bool regular = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    const std::string before = regular ? readFile(path) : "";

    EXPECT_EQ(GetParam().expected, requestEditorFromSession(path));
    // Comparing the whole content also shows that the line was written just once. The busy case is
    // left out below because its FIFO still holds the filler.
    if (GetParam().expected == SessionRequestResult::sent) EXPECT_EQ("editor\n", drain(reader.fd));
    else if (GetParam().expected != SessionRequestResult::busy && reader.fd >= 0) EXPECT_EQ("", drain(reader.fd));
    if (regular) EXPECT_EQ(before, readFile(path)) << "a file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(WhatIsThere, SessionRequestTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // Test names may not hold spaces: "a full FIFO" becomes "a_full_FIFO". The cast keeps a
    // negative char out of isalnum, where it would be undefined.
    for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST(SessionRequestPathTest, ARelativeOrEmptyPathIsNoFifo)
{
    TemporaryFolder folder;
    ::mkfifo((folder / "requests").c_str(), 0600);
    Held reader;
    readEnd(reader, folder / "requests");
    // From inside the folder "requests" does name a FIFO with a reader, so the result below comes
    // from the path being relative.
    ASSERT_EQ(0, ::chdir(folder.path().c_str()));
    EXPECT_EQ(SessionRequestResult::missing, requestEditorFromSession("requests"));
    EXPECT_EQ(SessionRequestResult::missing, requestEditorFromSession(""));
    EXPECT_EQ(SessionRequestResult::missing, requestEditorFromSession(folder / "requests/below"));
    EXPECT_EQ("", drain(reader.fd));
    // Leaves the folder before it is removed, or later tests in this process would run in a
    // deleted working directory.
    ASSERT_EQ(0, ::chdir("/"));
}

}  // namespace
