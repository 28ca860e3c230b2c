// The library's side of the peer comparison. `peers_ours inputs DIR` writes the
// generated inputs; `peers_ours run DIR` times every row on them; `peers_ours memory
// DIR` reports the peak memory of one 4096 × 4096 rotation.

#include "PeerInputs.h"
#include "PeerRun.h"
#include "TaggedPhoto.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/foundation/NSAtomicWrite.h"
#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGColor.h"
#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/CGImageSource.h"
#include "trash/QVSimpleTrashIcon.h"

#include <jpeglib.h>
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdlib.h>
#include <sys/resource.h>

using namespace peers;
namespace fs = std::filesystem;

namespace {

// The rows `peers_ours only DIR ROW...` times; empty: every row.
std::vector<std::string> onlyRows;

bool wanted(const std::string& row)
{
    return onlyRows.empty() || std::find(onlyRows.begin(), onlyRows.end(), row) != onlyRows.end();
}

std::shared_ptr<QVImageBitmapRep> repOf(const Bytes& argb, long w, long h)
{
    auto rep = QVImageBitmapRep::initWithSize(BMPoint{w, h});
    std::memcpy(CGBitmapContextGetData(rep->context()), argb.data(), argb.size());
    rep->setNeedsUpdate(true);
    (void)rep->CGImage();  // as after initWithImage: the snapshot exists
    return rep;
}

CFRef<CGImage> imageOf(Bytes argb, long w, long h)
{
    return CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(std::size_t(w), std::size_t(h), std::move(argb)));
}

void writeOutput(const std::string& dir, const std::string& row, const std::string& input, QVImageBitmapRep& rep)
{
    const BMPoint size = rep.bitmapSize();
    writeFile(outputName(dir, row, "ours", "default", input, long(size.x), long(size.y)),
              static_cast<const std::uint8_t*>(CGBitmapContextGetData(rep.context())), std::size_t(size.x * size.y * 4));
}

struct Inputs {
    explicit Inputs(const std::string& dir)
        : photo4096(readFile(dir + "/photo4096.argb")), photo1000(readFile(dir + "/photo1000.argb")),
          photo256(readFile(dir + "/photo256.argb")), checker4096(readFile(dir + "/checker4096.argb")),
          checker256(readFile(dir + "/checker256.argb")), icon256(readFile(dir + "/icon_full.argb"))
    {
    }
    Bytes photo4096, photo1000, photo256, checker4096, checker256, icon256;
};

// A row that replaces the bitmap, timed as a user calls it: each round works on a rep
// made untimed the way a user gets one, and the operation pays for everything it
// does itself, the snapshot it draws from included. The main figure is on a rep just
// copied (copyWithZone); the second, reported as "from a picture", on a rep just made
// from a decoded picture (imageBitmapRepWithImage).
void timeOnCopies(const std::string& row, const Bytes& argb, long side, const std::function<void(QVImageBitmapRep&)>& op,
                  std::shared_ptr<QVImageBitmapRep>* keep = nullptr)
{
    if (!wanted(row)) return;
    const auto source = repOf(argb, side, side);
    std::shared_ptr<QVImageBitmapRep> rep;
    const auto fresh = [&](const std::function<std::shared_ptr<QVImageBitmapRep>()>& make) {
        return [&, make] {
            rep.reset();  // the last round's result goes before the next is made
            rep = make();
        };
    };
    report(row, "ours", "default", medianMs([&] { op(*rep); }, fresh([&] { return source->copyWithZone(); })));
    if (keep) *keep = rep;
    const auto picture = NSImage::initWithCGImage(imageOf(argb, side, side).get(), CGSizeZero);
    report(row, "ours", "from a picture",
           medianMs([&] { op(*rep); }, fresh([&] { return QVImageBitmapRep::imageBitmapRepWithImage(picture.get()); })));
    rep.reset();
}

// What the crop cannot do without: moving the 2048 rows it keeps to the front of the
// buffer of a copy just made, as the crop's own rounds get it. Bare memmove, no new
// context and no giving back of the memory after them.
void cropBound(const Inputs& in)
{
    if (!wanted("cropRowMoves")) return;
    const auto source = repOf(in.photo4096, 4096, 4096);
    std::shared_ptr<QVImageBitmapRep> rep;
    std::uint8_t* rows = nullptr;
    const auto fresh = [&] {
        rep.reset();
        rep = source->copyWithZone();
        rows = static_cast<std::uint8_t*>(CGBitmapContextGetData(rep->context()));
    };
    constexpr std::size_t kStride = 4096 * 4, kKept = 2048 * 4;
    const auto move = [&] {
        for (std::size_t y = 0; y < 2048; ++y)
            std::memmove(rows + y * kKept, rows + (y + 1024) * kStride + 1024 * 4, kKept);
    };
    report("cropRowMoves", "memmove", "the kept rows within a fresh copy", medianMs(move, fresh));
}

void resizeRow(const std::string& dir, const std::string& row, const Inputs& in, bool fromBig, long to,
               bool judged)
{
    const Bytes& photo = fromBig ? in.photo4096 : in.photo256;
    const long side = fromBig ? 4096 : 256;
    if (!wanted(row)) return;
    std::shared_ptr<QVImageBitmapRep> out;
    timeOnCopies(row, photo, side, [to](QVImageBitmapRep& rep) { rep.setSize(BMPoint{to, to}); }, &out);
    if (!judged) return;
    writeOutput(dir, row, "photo", *out);
    auto checker = repOf(fromBig ? in.checker4096 : in.checker256, side, side);
    checker->setSize(BMPoint{to, to});
    writeOutput(dir, row, "checker", *checker);
}

void pixelRows(const std::string& dir, const Inputs& in)
{
    resizeRow(dir, "reduce256to128", in, false, 128, true);
    resizeRow(dir, "reduce4096to2048", in, true, 2048, true);
    resizeRow(dir, "reduce4096to1000", in, true, 1000, true);
    if (wanted("enlarge1000to4096")) {
        std::shared_ptr<QVImageBitmapRep> out;
        timeOnCopies("enlarge1000to4096", in.photo1000, 1000, [](QVImageBitmapRep& rep) { rep.setSize(BMPoint{4096, 4096}); },
                     &out);
    }
    timeOnCopies("fit4096in1000x600", in.photo4096, 4096,
                 [](QVImageBitmapRep& rep) { rep.setSizeFittingFrame(BMPoint{1000, 600}); });
    timeOnCopies("rotate45", in.photo4096, 4096, [](QVImageBitmapRep& rep) { rep.rotate(45); });
    timeOnCopies("crop2048", in.photo4096, 4096,
                 [](QVImageBitmapRep& rep) { rep.cropFrame(CGRectMake(1024, 1024, 2048, 2048)); });
    cropBound(in);
    timeOnCopies("cropEllipse4096", in.photo4096, 4096,
                 [](QVImageBitmapRep& rep) { rep.cropTopEllipse(CGRectMake(0, 0, 4096, 4096)); });
    if (wanted("drawScaled256to128")) {
        const auto rep = repOf(in.photo256, 256, 256);
        const CFRef<CGImage> icon = imageOf(in.icon256, 256, 256);
        report("drawScaled256to128", "ours", "default",
               medianMs([&] { rep->drawImage(icon.get(), CGRectMake(64, 64, 128, 128)); }));
    }
    if (wanted("fillEllipse4096") || wanted("invert4096")) {
        const auto rep = repOf(in.photo4096, 4096, 4096);
        const CFRef<CGColor> colour = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(0.2, 0.4, 0.6, 1));
        report("fillEllipse4096", "ours", "default",
               medianMs([&] { rep->drawEllipseInFrame(CGRectMake(0, 0, 4096, 4096), colour.get()); }));
        report("invert4096", "ours", "default", medianMs([&] { rep->invertColors(); }));
    }
    timeOnCopies("brightness4096", in.photo4096, 4096, [](QVImageBitmapRep& rep) { rep.setBrightness(1.2); });
    timeOnCopies("quality4096", in.photo4096, 4096, [](QVImageBitmapRep& rep) { rep.setQuality(0.5); });
    if (wanted("copy4096")) {
        const auto source = repOf(in.photo4096, 4096, 4096);
        std::shared_ptr<QVImageBitmapRep> copy;
        report("copy4096", "ours", "default", medianMs([&] { copy = source->copyWithZone(); }, [&] { copy.reset(); }));
    }
}

// The photo from its JPEG bytes in memory to a rep, as a user opens one.
std::shared_ptr<QVImageBitmapRep> photoRep(const std::shared_ptr<NSData>& jpeg)
{
    const auto picture = NSImage::initWithData(*jpeg);
    if (!picture) throw std::runtime_error("the photo does not decode");
    return QVImageBitmapRep::imageBitmapRepWithImage(picture.get());
}

void photoRow(const std::string& dir)
{
    const auto jpeg = NSData::dataWithBytes(readFile(dir + "/photo18mp.jpg"));
    std::shared_ptr<QVImageBitmapRep> rep;
    report("photoJPEG", "ours", "default", medianMs([&] { rep = photoRep(jpeg); }, [&] { rep.reset(); }));
}

// The largest ΔE76 (L*a*b*, D50), over every 61st pixel, between our decode of the
// Adobe RGB photo and lcms2's conversion in doubles (perceptual, black-point
// compensation) of the untagged decode's samples, as the colour tests judge one.
double largestDeltaE(const Bytes& untaggedJPEG, const Bytes& adobeJPEG)
{
    const auto decoded = [](const Bytes& jpeg) {
        CGImageSourceRef source = CGImageSourceCreateWithData(jpeg);
        CFRef<CGImage> image = CFRef<CGImage>::adopt(CGImageSourceCreateImageAtIndex(source, 0));
        CGImageSourceRelease(source);
        return image;
    };
    const CFRef<CGImage> untagged = decoded(untaggedJPEG), adobe = decoded(adobeJPEG);
    const Bytes profile = readFile(kAdobeRGBProfile);
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    cmsHPROFILE sRGB = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM convert = cmsCreateTransform(source, TYPE_RGB_DBL, sRGB, TYPE_RGB_DBL, INTENT_PERCEPTUAL,
                                               cmsFLAGS_BLACKPOINTCOMPENSATION);
    cmsHTRANSFORM toLab = cmsCreateTransform(sRGB, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const std::uint8_t* device = CGImageGetPremultipliedARGBData(untagged.get());
    const std::uint8_t* ours = CGImageGetPremultipliedARGBData(adobe.get());
    const std::size_t count = CGImageGetWidth(adobe.get()) * CGImageGetHeight(adobe.get());
    double largest = 0;
    for (std::size_t i = 0; i < count; i += 61) {
        double in[3], expected[3], mine[3], labExpected[3], labMine[3];
        for (int c = 0; c < 3; ++c) in[c] = device[i * 4 + 1 + c] / 255.0, mine[c] = ours[i * 4 + 1 + c] / 255.0;
        cmsDoTransform(convert, in, expected, 1);
        for (double& v : expected) v = std::clamp(v, 0.0, 1.0);
        cmsDoTransform(toLab, expected, labExpected, 1);
        cmsDoTransform(toLab, mine, labMine, 1);
        largest = std::max(largest, std::hypot(labExpected[0] - labMine[0], labExpected[1] - labMine[1],
                                                labExpected[2] - labMine[2]));
    }
    cmsDeleteTransform(convert), cmsDeleteTransform(toLab);
    cmsCloseProfile(source), cmsCloseProfile(sRGB), cmsCloseProfile(lab);
    return largest;
}

void codingRows(const std::string& dir, const Inputs& in)
{
    const Bytes png = readFile(dir + "/photo256.png");
    if (wanted("decode256"))
        report("decode256", "ours", "premultiplied", medianMs([&] {
                   CGImageSourceRef source = CGImageSourceCreateWithData(png);
                   CGImageRelease(CGImageSourceCreateImageAtIndex(source, 0));
                   CGImageSourceRelease(source);
               }));
    // Colour conversion's cost: the same photo, untagged and Display P3-tagged, decoded
    // in turn so that both see the same load.
    const Bytes untagged = readFile(dir + "/photo4096.jpg"), tagged = readFile(dir + "/photo4096p3.jpg");
    auto decode = [](const Bytes& jpeg) {
        CGImageSourceRef source = CGImageSourceCreateWithData(jpeg);
        CGImageRelease(CGImageSourceCreateImageAtIndex(source, 0));
        CGImageSourceRelease(source);
    };
    if (wanted("decodeTagged4096")) {
        const auto [untaggedMs, taggedMs] = pairedMedianMs([&] { decode(untagged); }, [&] { decode(tagged); });
        report("decodeUntagged4096", "ours", "premultiplied", untaggedMs);
        report("decodeTagged4096", "ours", "premultiplied", taggedMs);
    }
    // What a user converting an Adobe RGB photo to sRGB meets, beside the peers' own
    // decode and conversion of the same file; the untagged decode in turn with it.
    if (wanted("decodeAdobeRGB4096")) {
        const Bytes adobe = readFile(dir + "/photo4096adobe.jpg");
        const auto [untaggedMs, adobeMs] = pairedMedianMs([&] { decode(untagged); }, [&] { decode(adobe); });
        report("decodeAdobeRGB4096", "ours", "premultiplied ARGB", adobeMs, -1,
               "\"untaggedMs\": " + std::to_string(untaggedMs) +
                   ", \"deltaE\": " + std::to_string(largestDeltaE(untagged, adobe)));
    }
    if (!wanted("encode256")) return;
    const CFRef<CGImage> icon = imageOf(in.icon256, 256, 256);
    std::size_t bytes = 0;
    const double ms = medianMs([&] { bytes = CGImageEncodePNG(icon.get()).size(); });
    report("encode256", "ours", "default", ms, (long long)bytes);
}

// `parent` is where the temporary output folder is made: the system's temporary
// folder, and memory (/dev/shm) so that the disk's flush times can be told apart.
void mainJob(const std::string& dir, const fs::path& parent, const std::string& setting)
{
    std::string pattern = (parent / "qv-peers-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    const std::string folder = pattern;
    const double ms = medianMs([&] {
        const auto full = NSImage::initWithContentsOfFile(dir + "/icon_full.png");
        const auto empty = NSImage::initWithContentsOfFile(dir + "/icon_empty.png");
        const auto set = QVSimpleTrashIcon::trashWithFull(full, empty);
        if (!set || !set->writeToDirectory(folder)) throw std::runtime_error("main job failed");
    });
    long long bytes = 0;
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        bytes += (long long)entry.file_size();
        files.emplace_back(entry.path().string(), readFile(entry.path().string()));
    }
    report("mainJob", "ours", setting, ms, bytes);
    // The job's floor where it writes: the same files replaced the way the job replaces
    // them (each flushed, then the folder), with nothing decoded, reduced or encoded.
    const double writesMs = medianMs([&] {
        for (const auto& [path, png] : files)
            if (!NSWriteFileAtomically(path, png, NSAtomicTemporary::automatic, NSAtomicFolderFlush::byCaller))
                throw std::runtime_error("write failed");
        if (!NSFlushFolder(folder)) throw std::runtime_error("flush failed");
    });
    fs::remove_all(folder);
    report("mainJobWrites", "ours", setting, writesMs, bytes);
}

// Baseline JPEG of quality 90 with 2 × 2 chroma subsampling, as a camera writes.
Bytes encodeJPEG(const Bytes& rgb, long w, long h)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w), cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3, cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t(cinfo.next_scanline) * std::size_t(w) * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

void writeInputs(const std::string& dir)
{
    fs::create_directories(dir + "/out");
    const auto save = [&](const std::string& name, const Bytes& b) { writeFile(dir + "/" + name, b.data(), b.size()); };
    save("photo4096.argb", photoPicture(4096));
    save("photo4096.jpg", photoJPEG(photoPicture(4096), 4096, false));
    save("photo4096p3.jpg", photoJPEG(photoPicture(4096), 4096, true));
    save("photo4096adobe.jpg", photoJPEGWithProfile(photoPicture(4096), 4096, readFile(kAdobeRGBProfile)));
    save("photo1000.argb", photoPicture(1000));
    save("photo256.argb", photoPicture(256));
    save("checker4096.argb", checkerboard(4096));
    save("checker256.argb", checkerboard(256));
    for (const auto& [name, seed] : {std::pair{"icon_full", 1}, std::pair{"icon_empty", 2}}) {
        const Bytes icon = iconPicture(256, seed);
        save(std::string(name) + ".argb", icon);
        save(std::string(name) + ".png", CGImageEncodePNG(imageOf(icon, 256, 256).get()));
    }
    save("photo256.png", CGImageEncodePNG(imageOf(photoPicture(256), 256, 256).get()));
    save("photo18mp.jpg", encodeJPEG(photoRGB(kPhotoWidth, kPhotoHeight), kPhotoWidth, kPhotoHeight));
}

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// Peak resident memory of one rotation, over the bytes of the larger bitmap.
void memory(const std::string& dir)
{
    const long before = statusKiB("VmRSS:");
    auto rep = repOf(readFile(dir + "/photo4096.argb"), 4096, 4096);
    std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak count here
    const long held = statusKiB("VmRSS:");
    rep->rotate(45);
    const long peak = statusKiB("VmHWM:");
    const BMPoint size = rep->bitmapSize();
    const double larger = double(size.x * size.y * 4) / 1024;
    const std::string extra = "\"peakKiB\": " + std::to_string(peak - before) + ", \"duringKiB\": " +
                              std::to_string(peak - held) + ", \"largerKiB\": " + std::to_string(long(larger));
    report("rotate45memory", "ours", "default", 0, -1, extra);
}

// Peak resident memory of the photo's way from JPEG bytes to a rep, over its pixel bytes.
void photoMemory(const std::string& dir)
{
    const auto jpeg = NSData::dataWithBytes(readFile(dir + "/photo18mp.jpg"));
    const long before = statusKiB("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";
    auto rep = photoRep(jpeg);
    const long peak = statusKiB("VmHWM:");
    const BMPoint size = rep->bitmapSize();
    const std::string extra = "\"peakKiB\": " + std::to_string(peak - before) +
                              ", \"pixelKiB\": " + std::to_string(long(size.x * size.y * 4 / 1024));
    report("photoJPEGmemory", "ours", "default", 0, -1, extra);
}

// The first 4096 → 2048 reduction of a fresh process, as a program that opens one
// picture and reduces it meets it: every buffer, table and dispatch it needs is made
// for the first time inside the call. Run once per process.
void firstReduction(const std::string& dir)
{
    const auto rep = repOf(readFile(dir + "/photo4096.argb"), 4096, 4096);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto t0 = std::chrono::steady_clock::now();
    rep->setSize(BMPoint{2048, 2048});
    const auto t1 = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &after);
    report("firstReduce4096to2048", "ours", "first call in a process",
           std::chrono::duration<double, std::milli>(t1 - t0).count(), -1,
           "\"faults\": " + std::to_string(after.ru_minflt - before.ru_minflt));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 3 ? argv[1] : "";
    if (argc < 3 || (argc > 3 && mode != "only")) {
        std::cerr << "usage: peers_ours inputs|run|memory|coding|job|first DIR, peers_ours only DIR ROW...\n";
        return 2;
    }
    const std::string dir = argv[2];
    if (mode == "inputs") {
        writeInputs(dir);
    } else if (mode == "memory") {
        memory(dir);
        photoMemory(dir);
    } else if (mode == "coding") {  // the decode and encode rows alone, made by "inputs"
        codingRows(dir, Inputs(dir));
    } else if (mode == "job") {  // the main job's two rows alone, made by "inputs"
        mainJob(dir, fs::temp_directory_path(), "default");
        if (fs::is_directory("/dev/shm")) mainJob(dir, "/dev/shm", "in /dev/shm");
    } else if (mode == "first") {  // the first reduction of this process, made by "inputs"
        firstReduction(dir);
    } else if (mode == "only") {  // the rows named, made by "inputs"
        onlyRows.assign(argv + 3, argv + argc);
        const Inputs in(dir);
        codingRows(dir, in);
        pixelRows(dir, in);
    } else if (mode == "run") {
        const Inputs in(dir);
        codingRows(dir, in);
        pixelRows(dir, in);
        photoRow(dir);
        mainJob(dir, fs::temp_directory_path(), "default");
        if (fs::is_directory("/dev/shm")) mainJob(dir, "/dev/shm", "in /dev/shm");
    } else {
        std::cerr << "unknown mode " << mode << "\n";
        return 2;
    }
    return 0;
}
