// The programs' own hwy::platform::TimerResolution is the one libhwy's start-up
// constructor runs: the program exports it, and the dynamic loader binds it first.
#include <hwy/nanobenchmark.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Itanium C++ mangling, each name led by its length (3 for hwy, 8 for platform); dlsym and nm's
// raw output both need this form.
constexpr const char* kMangledName = "_ZN3hwy8platform15TimerResolutionEv";

std::string executablePath()
{
    std::array<char, 4096> buffer {};
    // readlink writes no terminator, so the returned length bounds the string; on failure the path
    // is empty.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

std::string exportedSymbols(const std::string& program)
{
    // Reads the dynamic symbol table without its undefined entries, so a program that merely
    // imports the function does not match. With errors discarded, a failed nm just yields no text.
    const std::string command = "nm -D --defined-only '" + program + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    std::array<char, 4096> chunk {};
    while (pipe && std::fgets(chunk.data(), chunk.size(), pipe.get())) text += chunk.data();
    return text;
}

}  // namespace

TEST(HighwayStartTest, TheLoaderBindsTheProgramsOwnTimerResolution)
{
    // RTLD_DEFAULT searches in load order, the executable first, so a definition it exports is
    // found before libhwy's.
    void* bound = ::dlsym(RTLD_DEFAULT, kMangledName);
    ASSERT_NE(bound, nullptr);
    Dl_info info {};
    ASSERT_NE(::dladdr(bound, &info), 0);
    // The loader may report a relative or symlinked path, so both sides are resolved before
    // comparing.
    EXPECT_EQ(std::filesystem::canonical(info.dli_fname), std::filesystem::canonical(executablePath()));
}

TEST(HighwayStartTest, TimerResolutionIsAFewTicks)
{
    const std::uint64_t ticks = hwy::platform::TimerResolution();
    EXPECT_LT(ticks, 1'000'000u);
}

TEST(HighwayStartTest, EveryProgramExportsIt)
{
    const char* programs[] = {"bin/trash-editor", "Dock.app/Contents/MacOS/Dock", "tools/qvimage/qvimage"};
    int found = 0;
    for (const char* program : programs) {
        const std::string path = std::string(QV_BINARY_DIR) + "/" + program;
        if (!std::filesystem::exists(path)) continue;  // a build without the GUI
        ++found;
        EXPECT_NE(exportedSymbols(path).find(kMangledName), std::string::npos) << path;
    }
    // Without this, a build directory holding none of the programs would pass with nothing
    // checked.
    EXPECT_GT(found, 0);
}
