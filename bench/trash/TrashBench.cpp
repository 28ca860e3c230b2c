// trashWithFull + writeToDirectory for two 256 × 256 pictures, and its four stages:
// decoding (the pictures into bitmaps), reducing (256 to 128), encoding (four PNG
// files) and writing (four atomic replacements and the reflection removals).

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/CGImage.h"
#include "trash/QVSimpleTrashIcon.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// Two kinds of 256 × 256 picture: busy (translucent noise-like colours, the codec's
// and the resampler's hard case) and icon-like (an opaque disc of gentle gradients on
// a transparent ground, as Trash pictures are).
std::shared_ptr<NSImage> picture(int seed, bool iconLike)
{
    std::vector<std::uint8_t> argb;
    argb.reserve(256 * 256 * 4);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // A disc of radius 110 around (128, 128), which leaves a transparent margin on every
            // side.
            const bool inside = (x - 128) * (x - 128) + (y - 128) * (y - 128) < 110 * 110;
            // Busy alpha runs from 64 to 255, since the remainder is 0 to 191, so a busy picture
            // has no fully transparent pixel.
            const auto alpha = static_cast<std::uint8_t>(iconLike ? (inside ? 255 : 0) : 64 + (x * 11 + y * 17 + seed) % 192);
            // The mask wraps large values into a byte before scaling, which gives the busy picture
            // its sharp jumps: 300 becomes 44, and at alpha 128 it is stored as 22. The result
            // never exceeds alpha, as premultiplied data requires.
            auto premultiplied = [alpha](int value) { return static_cast<std::uint8_t>((value & 255) * alpha / 255); };
            if (iconLike)
                argb.insert(argb.end(), {alpha, premultiplied(x / 2 + seed), premultiplied(y / 2 + 40), premultiplied(160)});
            else
                argb.insert(argb.end(), {alpha, premultiplied(x * 7 + y * 3 + seed), premultiplied(y * 5 + 11),
                                         premultiplied((x ^ y) * 13)});
        }
    }
    const CFRef<CGImage> image = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(256, 256, std::move(argb)));
    return NSImage::initWithCGImage(image.get(), CGSizeZero);
}

// The pictures as they reach the application: read from PNG files. The benchmark's
// argument chooses the kind: 0 busy, 1 icon-like.
struct Pictures {
    // Each picture is drawn, encoded as PNG and loaded again from those bytes. The benchmarks
    // construct this before their loops, so the round trip is not timed. Seeds 1 and 2 make the
    // full and empty pictures differ.
    explicit Pictures(const benchmark::State& state)
        : full(NSImage::initWithData(*pngData(picture(1, state.range(0) == 1).get()))),
          empty(NSImage::initWithData(*pngData(picture(2, state.range(0) == 1).get())))
    {
    }
    std::shared_ptr<NSImage> full;
    std::shared_ptr<NSImage> empty;
};

// Owns a temporary directory for the length of one benchmark run and deletes it with its contents
// at the end. Do not copy an instance: the first copy destroyed would remove the directory under
// the other.
class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-trash-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and
        // pattern holds the real path only after the call succeeds.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The folder outlives the loop, so passes after the first write into a folder that already holds a
// set. Both making the set and writing it are timed.
void BM_TrashWithFullAndWrite(benchmark::State& state)
{
    const Pictures pictures(state);
    const Folder folder;
    for (auto _ : state) {
        const auto set = QVSimpleTrashIcon::trashWithFull(pictures.full, pictures.empty);
        if (!set || !set->writeToDirectory(folder.path())) state.SkipWithError("no set written");
    }
}
BENCHMARK(BM_TrashWithFullAndWrite)->Arg(0)->Arg(1)->ArgName("iconLike")->Unit(benchmark::kMillisecond);

void BM_Decoding(benchmark::State& state)
{
    const Pictures pictures(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QVImageBitmapRep::initWithImage(pictures.full.get()));
        benchmark::DoNotOptimize(QVImageBitmapRep::initWithImage(pictures.empty.get()));
    }
}
BENCHMARK(BM_Decoding)->Arg(0)->Arg(1)->ArgName("iconLike")->Unit(benchmark::kMillisecond);

// setSize changes the bitmap itself, so each pass needs fresh 256 × 256 ones; reusing them would
// time a 128 to 128 resize from the second pass on. Decoding them happens while the clock is
// paused, and fetching the resulting image counts as part of reducing.
void BM_Reducing(benchmark::State& state)
{
    const Pictures pictures(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto full = QVImageBitmapRep::initWithImage(pictures.full.get());
        auto empty = QVImageBitmapRep::initWithImage(pictures.empty.get());
        state.ResumeTiming();
        full->setSize(BMPointMake(128, 128));
        empty->setSize(BMPointMake(128, 128));
        benchmark::DoNotOptimize(full->image());
        benchmark::DoNotOptimize(empty->image());
    }
}
BENCHMARK(BM_Reducing)->Arg(0)->Arg(1)->ArgName("iconLike")->Unit(benchmark::kMillisecond);

// The set is made once, before the loop, so only the four PNG encodings are timed: two large and
// two small images.
void BM_Encoding(benchmark::State& state)
{
    const Pictures pictures(state);
    const auto set = QVSimpleTrashIcon::trashWithFull(pictures.full, pictures.empty);
    for (auto _ : state) {
        for (const auto* image : {set->empty2x().get(), set->full2x().get(), set->empty().get(), set->full().get()})
            benchmark::DoNotOptimize(pngData(image));
    }
}
BENCHMARK(BM_Encoding)->Arg(0)->Arg(1)->ArgName("iconLike")->Unit(benchmark::kMillisecond);

// Encoding is finished before the loop starts, so the timed part is file work alone.
void BM_Writing(benchmark::State& state)
{
    const Pictures pictures(state);
    const auto set = QVSimpleTrashIcon::trashWithFull(pictures.full, pictures.empty);
    std::vector<std::shared_ptr<NSData>> files;
    for (const auto* image : {set->empty2x().get(), set->full2x().get(), set->empty().get(), set->full().get()})
        files.push_back(pngData(image));
    // Matched to files by index, so this order must stay the same as in the loop above: empty2x,
    // full2x, empty, full.
    const char* names[] = {"trashempty@2x.png", "trashfull@2x.png", "trashempty.png", "trashfull.png"};
    const char* reflections[] = {"trashemptyreflection.png", "trashemptyreflection@2x.png",
                                 "trashfullreflection.png", "trashfullreflection@2x.png"};
    const Folder folder;
    for (auto _ : state) {
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!files[i]->writeToFile(folder.path() + "/" + names[i], true)) state.SkipWithError("write failed");
        // Nothing here creates these reflections, so what is timed is the removal of files that
        // are absent. The result is kept from being optimised away but does not count as an error.
        for (const char* name : reflections)
            benchmark::DoNotOptimize(NSFileManager::defaultManager().removeItemAtPath(folder.path() + "/" + name));
    }
}
BENCHMARK(BM_Writing)->Arg(0)->Arg(1)->ArgName("iconLike")->Unit(benchmark::kMillisecond);

}  // namespace
