// The PNG writer's trade between time and size: every libdeflate level against every
// filter strategy, on the Trash job's pictures (the files given, 256 × 256 with
// alpha, and their 128 × 128 reductions as the job derives them) and on photo-like
// pictures. Prints one Markdown table: median ms and bytes summed over the pictures.
//
//   png_tradeoff [--photos] [--no-reductions] FILE...

#include "../peers/PeerInputs.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/imageio/PNGEncoderSettings_p.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace imageio;

namespace {

// One column of the table: its heading and the filters the encoder may choose from.
struct Strategy {
    const char* name;
    PNGFilterSet filters;
};
constexpr Strategy kStrategies[] = {
    {"none", pngFilterBit(PNGFilter::none)},
    {"sub", pngFilterBit(PNGFilter::sub)},
    {"up", pngFilterBit(PNGFilter::up)},
    {"paeth", pngFilterBit(PNGFilter::paeth)},
    {"sub/up/paeth, least sum", pngFilterBit(PNGFilter::sub) | pngFilterBit(PNGFilter::up) | pngFilterBit(PNGFilter::paeth)},
    {"all five, least sum", kAllPNGFilters},
};

// Serves the loaded files and the reductions alike, so both reach the encoder by the same route.
CFRef<CGImage> rasterOf(const NSImage& image)
{
    return image.CGImageForProposedRect(nullptr, nullptr, nullptr);
}

// Times whole passes over the pictures and returns the median pass. It runs at least 7 passes,
// then goes on until 300 ms are spent or 100 passes are done: 60 ms passes stop at 7, 10 ms passes
// at about 30, and 2 ms passes at 100.
double medianMs(const std::vector<CFRef<CGImage>>& pictures, const PNGEncoderSettings& settings, std::size_t* bytes)
{
    std::vector<double> times;
    double spent = 0;
    while (times.size() < 7 || (spent < 300 && times.size() < 100)) {
        // Starts from zero in each pass, so the reported bytes are the sum over the pictures for
        // one pass, not for all of them.
        std::size_t total = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& p : pictures) total += encodePNGWithSettings(p.get(), settings).size();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        times.push_back(ms);
        spent += ms;
        *bytes = total;
    }
    std::sort(times.begin(), times.end());
    // With an even number of passes this is the upper of the two middle values, not their mean.
    return times[times.size() / 2];
}

void table(const char* title, const std::vector<CFRef<CGImage>>& pictures)
{
    std::printf("\n%s (%zu pictures): ms / bytes\n\n| level |", title, pictures.size());
    for (const Strategy& s : kStrategies) std::printf(" %s |", s.name);
    std::printf("\n|---:|");
    for (std::size_t i = 0; i < std::size(kStrategies); ++i) std::printf("---:|");
    std::printf("\n");
    // Each level is measured against all six strategies, so the ten levels cost 60 calls to
    // medianMs per table.
    for (int level : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
        std::printf("| %d |", level);
        for (const Strategy& s : kStrategies) {
            std::size_t bytes = 0;
            const double ms = medianMs(pictures, {level, s.filters}, &bytes);
            std::printf(" %.2f / %zu |", ms, bytes);
        }
        std::printf("\n");
        // Rows can take long to measure; flushing shows each one as it is finished, even when the
        // output goes to a file.
        std::fflush(stdout);
    }
}

CFRef<CGImage> photo(long side)
{
    peers::Bytes argb = peers::photoPicture(side);
    return CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(std::size_t(side), std::size_t(side), std::move(argb)));
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<CFRef<CGImage>> icons, photos;
    bool withPhotos = false, withReductions = true;
    for (int i = 1; i < argc; ++i) {
        // The third character tells the two flags apart and also supplies the value: 'p' in
        // --photos sets withPhotos to true, while 'n' in --no-reductions sets withReductions to
        // false.
        if (std::strcmp(argv[i], "--photos") == 0 || std::strcmp(argv[i], "--no-reductions") == 0) {
            (argv[i][2] == 'p' ? withPhotos : withReductions) = argv[i][2] == 'p';
            continue;
        }
        // Arguments are handled in order, so --no-reductions affects only the files named after
        // it, whereas --photos may stand anywhere. A file that cannot be read ends the run before
        // any table is printed.
        const auto image = NSImage::initWithContentsOfFile(argv[i]);
        if (!image) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        icons.push_back(rasterOf(*image));
        if (!withReductions) continue;
        const auto rep = QVImageBitmapRep::initWithImage(image.get());
        rep->setSize(BMPointMake(128, 128));
        // Each reduction follows its original in the list, so three files make six pictures in one
        // sum.
        icons.push_back(rasterOf(*rep->image()));
    }
    if (!icons.empty()) table("Icons and their 128 x 128 reductions", icons);
    if (withPhotos) {
        // One table covers both sizes, so the larger photo, with about 15 times the pixels,
        // dominates its sums.
        photos.push_back(photo(256));
        photos.push_back(photo(1000));
        table("Photo-like pictures, 256 x 256 and 1000 x 1000", photos);
    }
    return 0;
}
