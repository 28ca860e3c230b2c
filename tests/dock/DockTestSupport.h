#pragma once
// Helpers of the Dock tests: scratch folders, fixture files and child processes.

#include "dock/DockTrashPictures.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A fresh folder below /tmp, removed with everything in it (links not followed).
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void removeTree(const std::string& path);
bool pathExists(const std::string& path);  // lstat: a dangling link exists too
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
void makeFolders(const std::string& path);

// 0xAARRGGBB, straight alpha.
using Colour = std::uint32_t;
// A picture of one colour.
DockImage solidImage(std::size_t width, std::size_t height, Colour colour);
// The colour of pixel (x, y) of `image`, un-premultiplied (exact for opaque pixels).
Colour pixelOf(CGImageRef image, std::size_t x, std::size_t y);
// Writes `image` as a PNG file.
void writePNG(const std::string& path, CGImageRef image);

// The colours of one set of fixture pictures, one per slot; the single-resolution and
// double-resolution pictures differ, so a test sees which one is shown.
struct FixtureColours {
    std::array<Colour, kDockTrashSlotCount> perSlot;
};
FixtureColours fixtureColours(int generation);
// Writes the eight pictures of `colours` into `folder` at their proper sizes.
void writeFixturePictures(const std::string& folder, const FixtureColours& colours);

struct ProcessResult {
    int status = -1;  // the exit status, or 128 + the signal
    std::string output;  // standard output and standard error together
};
// Runs `arguments` to its end, with `environment` (NAME=value each) over ours.
ProcessResult runProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});
// Starts `arguments` with standard error into `stderrPath`; the child's pid.
pid_t startProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& stderrPath);
// Waits for child `pid`; its exit status as runProcess gives it.
int waitForChild(pid_t pid);

// Calls `ready` until it is true or `limit` has passed; its last answer.
bool eventually(const std::function<bool()>& ready,
                std::chrono::milliseconds limit = std::chrono::milliseconds(15000));
