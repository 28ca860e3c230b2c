// Sizes that come from a file's header or from an operation's arguments: beyond the
// limits they are refused before anything is allocated, and a tiny file declaring a
// huge picture costs little memory.

#include "QVImageBitmapRep/CGContextCreator.h"
#include "QVImageBitmapRep/NSImage+QVImageBitmapRep.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/foundation/NSAssertionHandler.h"
#include "platform/graphics/CGPixelLimits.h"
#include "platform/imageio/CGImageSource.h"
#include "reliability/AllocationMeter.h"
#include "reliability/BombFixtures.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using reliability::AllocationMeter;
using reliability::Bomb;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Decodes every way the layers above do; true when any picture came out.
bool decodesToAPicture(const Bomb& bomb)
{
    bool decoded = false;
    CGImageSourceRef source = CGImageSourceCreateWithData(bomb.bytes);
    if (source) {
        CGImageRef image = CGImageSourceCreateImageAtIndex(source, 0);
        decoded = image != nullptr;
        CGImageRelease(image);
        CGImageSourceRelease(source);
    }
    return decoded || NSImage::initWithData(NSData(bomb.bytes)) != nullptr;
}

class BombBeyondTheBudgetTest : public ::testing::TestWithParam<Bomb> {};

TEST_P(BombBeyondTheBudgetTest, IsRefusedFromItsHeaderWithoutAllocating)
{
    const Bomb& bomb = GetParam();
    ASSERT_LT(bomb.bytes.size(), 4096u);
    bool decoded = true;
    const std::size_t peak = AllocationMeter::peakDuring([&] { decoded = decodesToAPicture(bomb); });
    EXPECT_FALSE(decoded);
    if (!AllocationMeter::available()) GTEST_SKIP() << "allocations are measured only under AddressSanitizer";
    EXPECT_LT(peak, kMiB) << bomb.name << " declares " << bomb.width << " x " << bomb.height;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, BombBeyondTheBudgetTest, ::testing::ValuesIn(reliability::bombsBeyondTheBudget()),
                         [](const auto& info) { return info.param.name; });

// Within the 256 MiB budget only the missing data stops the decoder; how much it
// allocates before it notices is the decoder's affair, measured here.
class BombWithinTheBudgetTest : public ::testing::TestWithParam<Bomb> {};

TEST_P(BombWithinTheBudgetTest, GivesNoPictureAndStaysWithinTheBudget)
{
    const Bomb& bomb = GetParam();
    bool decoded = true;
    const std::size_t peak = AllocationMeter::peakDuring([&] { decoded = decodesToAPicture(bomb); });
    EXPECT_FALSE(decoded);
    if (!AllocationMeter::available()) GTEST_SKIP() << "allocations are measured only under AddressSanitizer";
    RecordProperty("peak_bytes", std::to_string(peak));
    EXPECT_LE(peak, static_cast<std::size_t>(kCGImageSourceMaxPixelBytes) + 16 * kMiB) << bomb.name;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, BombWithinTheBudgetTest, ::testing::ValuesIn(reliability::bombsWithinTheBudget()),
                         [](const auto& info) { return info.param.name; });

struct OversizedOperation {
    const char* name;
    std::function<void(std::shared_ptr<QVImageBitmapRep>&)> run;
};

void PrintTo(const OversizedOperation& c, std::ostream* out) { *out << c.name; }

// Each asks for a result past the ARGB limits: 4 × width or 4 × width × height above
// 2^31 - 1 (or a side that is negative or not a number).
const OversizedOperation kOversizedOperations[] = {
    {"SetSizeSquare", [](auto& rep) { rep->setSize(BMPointMake(23171, 23171)); }},
    {"SetSizeWideRow", [](auto& rep) { rep->setSize(BMPointMake(std::int64_t{1} << 29, 1)); }},
    {"SetSizeHuge", [](auto& rep) { rep->setSize(BMPointMake(INT64_MAX, INT64_MAX)); }},
    {"SetSizeNegative", [](auto& rep) { rep->setSize(BMPointMake(-8, 8)); }},
    {"FitFrame", [](auto& rep) { rep->setSizeFittingFrame(BMPointMake(100000, 100000)); }},
    {"FillFrame", [](auto& rep) { rep->setSizeFillingFrame(BMPointMake(46341, 46341)); }},
    {"CropFrame", [](auto& rep) { rep->cropFrame(CGRectMake(0, 0, 1e12, 1e12)); }},
    {"CropTopFrameInfinite", [](auto& rep) { rep->cropTopFrame(CGRectMake(0, 0, INFINITY, 4)); }},
    {"CropTopFrameNaN", [](auto& rep) { rep->cropTopFrame(CGRectMake(0, 0, NAN, NAN)); }},
    {"CropTopEllipse", [](auto& rep) { rep->cropTopEllipse(CGRectMake(0, 0, 40000, 40000)); }},
    {"CroppedImage", [](auto& rep) { (void)rep->croppedImageWithFrame(CGRectMake(-1e300, 0, 1e300, 1e300)); }},
    {"ScaledPicture", [](auto& rep) { (void)imageByScalingToSize(*rep->image(), CGSizeMake(1e10, 2)); }},
    {"FittedPicture", [](auto& rep) { (void)imageFittingFrame(*rep->image(), CGSizeMake(30000, 30000)); }},
    {"FilledPicture", [](auto& rep) { (void)imageFillingFrame(*rep->image(), CGSizeMake(30000, 30000)); }},
    {"RepOfCGSize", [](auto& rep) { rep = QVImageBitmapRep::imageBitmapRepWithCGSize(CGSizeMake(1e9, 1e9)); }},
    {"RepOfSize", [](auto& rep) { rep = QVImageBitmapRep::initWithSize(BMPointMake(1 << 30, 3)); }},
};

class OversizedOperationTest : public ::testing::TestWithParam<OversizedOperation> {};

TEST_P(OversizedOperationTest, IsRefusedWithoutAllocatingTheResult)
{
    auto rep = bitmaptest::makeRep(16, 12, bitmaptest::gradientPixel);
    const std::size_t peak = AllocationMeter::peakDuring([&] {
        try {
            GetParam().run(rep);
        } catch (const NSInternalInconsistencyException&) {
            // A precondition refusal is a refusal too.
        }
    });
    if (rep) {
        const BMPoint size = rep->bitmapSize();
        EXPECT_TRUE((size.x == 0 && size.y == 0) ||
                    CGBitmapSizeIsValid(static_cast<std::size_t>(size.x), static_cast<std::size_t>(size.y)));
    }
    if (!AllocationMeter::available()) GTEST_SKIP() << "allocations are measured only under AddressSanitizer";
    EXPECT_LT(peak, kMiB);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, OversizedOperationTest, ::testing::ValuesIn(kOversizedOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// A narrow bitmap turned by 45° needs a canvas about as wide as it is long: a bitmap of
// 2 MB would become one of 500 GB.
TEST(OversizedRotationTest, TurningANarrowBitmapPastTheLimitsIsRefused)
{
    auto rep = QVImageBitmapRep::initWithSize(BMPointMake(1, 500000));
    ASSERT_TRUE(rep);
    const std::size_t peak = AllocationMeter::peakDuring([&] {
        EXPECT_EQ(rep->imageByRotating(45).get(), nullptr);
        rep->rotate(45);
    });
    const BMPoint size = rep->bitmapSize();
    EXPECT_TRUE((size.x == 0 && size.y == 0) || (size.x == 1 && size.y == 500000));
    if (!AllocationMeter::available()) GTEST_SKIP() << "allocations are measured only under AddressSanitizer";
    EXPECT_LT(peak, 4 * kMiB);
}

}  // namespace
