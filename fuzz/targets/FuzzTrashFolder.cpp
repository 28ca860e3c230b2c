// A folder whose eight Trash files (each present or not) come from the fuzzer, read
// with trashAppropriateForDirectory. Reading must change no file; a set that is read
// must write itself into a second folder and be read back from there as the same kind.

#include "FuzzFormats.h"
#include "trash/QVSimpleTrashIcon.h"
#include "trash/QVTrashIcon.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail() { std::abort(); }

struct Folders {
    fs::path root, source, copy;
};

// Two folders per process, on a memory filesystem when there is one.
const Folders& folders()
{
    static const Folders made = [] {
        const fs::path base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path();
        Folders f;
        f.root = base / ("qv-fuzz-trash-" + std::to_string(::getpid()));
        f.source = f.root / "source";
        f.copy = f.root / "copy";
        fs::create_directories(f.source);
        fs::create_directories(f.copy);
        return f;
    }();
    return made;
}

std::vector<std::uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void clear(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

using Snapshot = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

Snapshot snapshot(const fs::path& folder)
{
    Snapshot files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.emplace_back(entry.path().filename().string(), readFile(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

bool isReflective(const std::shared_ptr<QVSimpleTrashIcon>& set)
{
    return std::dynamic_pointer_cast<QVTrashIcon>(set) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Folders& f = folders();
    clear(f.source);
    const auto files = qvfuzz::parseTrashFolderInput(std::span<const std::uint8_t>(data, size));
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]) continue;
        std::ofstream out(f.source / std::string(qvfuzz::kTrashNames[i]), std::ios::binary);
        out.write(reinterpret_cast<const char*>(files[i]->data()), static_cast<std::streamsize>(files[i]->size()));
    }
    const Snapshot before = snapshot(f.source);
    const auto set = QVTrashIcon::trashAppropriateForDirectory(f.source.string());
    if (snapshot(f.source) != before) fail();
    if (!set) return 0;

    clear(f.copy);
    if (!set->writeToDirectory(f.copy.string())) fail();
    const std::size_t written = std::distance(fs::directory_iterator(f.copy), fs::directory_iterator());
    if (written != (isReflective(set) ? 8u : 4u)) fail();  // and no temporary file left
    const auto again = QVTrashIcon::trashAppropriateForDirectory(f.copy.string());
    if (!again || isReflective(again) != isReflective(set)) fail();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folders().root, ignored);
    });
    return 0;
}
