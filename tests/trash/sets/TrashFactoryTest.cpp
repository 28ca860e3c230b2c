// Building sets from pictures: the size test, identity of the double-resolution
// pictures and the pixels of the reductions, for both kinds of set.

#include "TrashFixtures.h"
#include "trash/QVTrashIcon.h"

#include <cctype>
#include <typeinfo>

using namespace trashtest;
using bitmaptest::expectBitmapsEqual;

namespace {

// A set's reduced picture: a picture of its own, 128 × 128, holding exactly what the
// library's reduction of the original gives.
void expectReductionOf(const NSImage* reduced, const NSImage* original)
{
    // Returns from this helper only, before the null pointer would be dereferenced below; the
    // calling test goes on.
    ASSERT_NE(reduced, nullptr);
    EXPECT_NE(reduced, original);
    EXPECT_TRUE(BMPointEquals(BMPointFromSize(reduced->size()), BMPointMake(128, 128)));
    expectBitmapsEqual(picturePixels(reduced), libraryReduction(original));
}

// Holds functions rather than pictures, so the static table builds nothing at start-up and each
// picture is made when its test runs. Lambdas without captures convert to these pointers.
struct RefusedPair {
    const char* what;
    std::shared_ptr<NSImage> (*full)();
    std::shared_ptr<NSImage> (*empty)();
};

// Found by GoogleTest through the argument's namespace, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const RefusedPair& c, std::ostream* out) { *out << c.what; }

std::shared_ptr<NSImage> good() { return seededPicture(1); }
std::shared_ptr<NSImage> absent() { return nullptr; }
// A picture without any representation cannot be turned into a bitmap.
std::shared_ptr<NSImage> unconvertible() { return NSImage::init(); }

// Each side is tried one pixel short of 256 in width or height. The 128x128 and 512x512 rows show
// that two pictures of equal size are still refused when that size is wrong.
const RefusedPair kRefusedPairs[] = {
    {"empty 256x255", good, [] { return seededPicture(2, 256, 255); }},
    {"empty 255x256", good, [] { return seededPicture(2, 255, 256); }},
    {"full 255x256", [] { return seededPicture(2, 255, 256); }, good},
    {"both 128x128", [] { return seededPicture(2, 128, 128); }, [] { return seededPicture(3, 128, 128); }},
    {"both 512x512", [] { return seededPicture(2, 512, 512); }, [] { return seededPicture(3, 512, 512); }},
    {"full unconvertible", unconvertible, good},
    {"empty unconvertible", good, unconvertible},
    {"full absent", absent, good},
    {"empty absent", good, absent},
};

class TrashRefusedPairTest : public ::testing::TestWithParam<RefusedPair> {};

}  // namespace

TEST_P(TrashRefusedPairTest, GivesNoSetOfEitherKind)
{
    const RefusedPair& pair = GetParam();
    EXPECT_EQ(QVSimpleTrashIcon::trashWithFull(pair.full(), pair.empty()), nullptr);
    EXPECT_EQ(QVTrashIcon::trashWithFull(pair.full(), pair.empty()), nullptr);
    // Both reflections are good 256x256 pictures, so the refusal can only come from the pair under
    // test.
    EXPECT_EQ(QVTrashIcon::trashWithFull(pair.full(), seededPicture(7), pair.empty(), seededPicture(8)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrashRefusedPairTest, ::testing::ValuesIn(kRefusedPairs),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so "empty 256x255" becomes "empty_256x255". Names must also
                             // stay unique after the replacement.
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(TrashFactoryTest, SimpleSetSharesThePicturesAndReducesThem)
{
    const auto full = seededPicture(1), empty = seededPicture(2, 256, 256, true);
    // Taken before the factory runs, to be compared at the end with the same pictures.
    const Pixels fullBefore = picturePixels(full.get()), emptyBefore = picturePixels(empty.get());
    const auto set = QVSimpleTrashIcon::trashWithFull(full, empty);
    ASSERT_NE(set, nullptr);
    // Compares the exact dynamic class, so a QVTrashIcon returned through the base pointer would
    // fail.
    EXPECT_EQ(typeid(*set), typeid(QVSimpleTrashIcon));
    // Pointer equality: the set must hold the caller's own object, not an equal copy.
    EXPECT_EQ(set->full2x(), full);
    EXPECT_EQ(set->empty2x(), empty);
    expectReductionOf(set->full().get(), full.get());
    expectReductionOf(set->empty().get(), empty.get());
    // The caller's pictures are not changed.
    expectBitmapsEqual(picturePixels(full.get()), fullBefore);
    expectBitmapsEqual(picturePixels(empty.get()), emptyBefore);
}

TEST(TrashFactoryTest, SimpleFactoryForTheReflectiveClassGivesItWithoutReflections)
{
    const auto full = seededPicture(1), empty = seededPicture(2);
    // The type is spelled out on purpose: a factory returning the base class's pointer would not
    // compile here.
    const std::shared_ptr<QVTrashIcon> set = QVTrashIcon::trashWithFull(full, empty);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(typeid(*set), typeid(QVTrashIcon));
    EXPECT_EQ(set->full2x(), full);
    expectReductionOf(set->empty().get(), empty.get());
    EXPECT_EQ(set->fullRef(), nullptr);
    EXPECT_EQ(set->fullRef2x(), nullptr);
    EXPECT_EQ(set->emptyRef(), nullptr);
    EXPECT_EQ(set->emptyRef2x(), nullptr);
}

TEST(TrashFactoryTest, ReflectiveSetHoldsAllEightPictures)
{
    // Four different seeds, so a picture stored in the wrong slot shows up both in the pointer
    // checks and in the pixels of its reduction.
    const auto full = seededPicture(1), fullRef = seededPicture(2, 256, 256, true);
    const auto empty = seededPicture(3), emptyRef = seededPicture(4, 256, 256, true);
    const auto set = QVTrashIcon::trashWithFull(full, fullRef, empty, emptyRef);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->full2x(), full);
    EXPECT_EQ(set->fullRef2x(), fullRef);
    EXPECT_EQ(set->empty2x(), empty);
    EXPECT_EQ(set->emptyRef2x(), emptyRef);
    expectReductionOf(set->full().get(), full.get());
    expectReductionOf(set->fullRef().get(), fullRef.get());
    expectReductionOf(set->empty().get(), empty.get());
    expectReductionOf(set->emptyRef().get(), emptyRef.get());
}

TEST(TrashFactoryTest, ReflectiveSetRefusesAMissingOrMisfitReflection)
{
    // One good reflection serves all calls, and each call spoils just one argument: missing on
    // either side, too low, too narrow, or without a representation. A null reflection means
    // refusal here, not a set without reflections as the two-picture factory gives.
    const auto full = seededPicture(1), empty = seededPicture(3), reflection = seededPicture(2);
    EXPECT_EQ(QVTrashIcon::trashWithFull(full, reflection, empty, nullptr), nullptr);
    EXPECT_EQ(QVTrashIcon::trashWithFull(full, nullptr, empty, reflection), nullptr);
    EXPECT_EQ(QVTrashIcon::trashWithFull(full, seededPicture(2, 256, 128), empty, reflection), nullptr);
    EXPECT_EQ(QVTrashIcon::trashWithFull(full, reflection, empty, seededPicture(2, 128, 256)), nullptr);
    EXPECT_EQ(QVTrashIcon::trashWithFull(full, reflection, empty, NSImage::init()), nullptr);
}

TEST(TrashFactoryTest, PngDataKeepsThePixelsAtThePictureSize)
{
    // No picture and a picture without representations both give null rather than empty data.
    EXPECT_EQ(pngData(nullptr), nullptr);
    EXPECT_EQ(pngData(NSImage::init().get()), nullptr);
    // Goes through encoding and decoding once with translucent pixels and once at 128x128, a size
    // the set factories refuse, so the encoder is not tied to 256x256.
    for (const auto& picture : {seededPicture(5, 256, 256, true), seededPicture(6, 128, 128)}) {
        const std::shared_ptr<NSData> png = pngData(picture.get());
        ASSERT_NE(png, nullptr);
        const auto decoded = NSImage::initWithData(*png);
        ASSERT_NE(decoded, nullptr);
        expectBitmapsEqual(picturePixels(decoded.get()), picturePixels(picture.get()));
    }
}

TEST(TrashFactoryTest, ReductionsOfSmoothPicturesAreTheirAreaAverages)
{
    // The gradients are gentle enough that the result hardly depends on the filter used, which
    // allows a check against plain averages. Opaque and translucent pictures are mixed so that
    // alpha is averaged too.
    const auto full = bitmaptest::makeNSImage(smoothPixels(1, false));
    const auto fullRef = bitmaptest::makeNSImage(smoothPixels(2, true));
    const auto empty = bitmaptest::makeNSImage(smoothPixels(3, true));
    const auto emptyRef = bitmaptest::makeNSImage(smoothPixels(4, false));
    const auto set = QVTrashIcon::trashWithFull(full, fullRef, empty, emptyRef);
    ASSERT_NE(set, nullptr);
    const std::pair<const NSImage*, const NSImage*> reductions[] = {
        {set->full().get(), full.get()},
        {set->fullRef().get(), fullRef.get()},
        {set->empty().get(), empty.get()},
        {set->emptyRef().get(), emptyRef.get()}};
    // expectReductionOf compares with the library's own reduction and would miss an error common
    // to both; halved() is computed independently. For example 10, 11, 11 and 12 sum to 44, and
    // (44 + 2) / 4 gives 11. The last argument allows a difference of 1 for the filter's rounding.
    for (const auto& [reduced, original] : reductions)
        expectBitmapsEqual(picturePixels(reduced), halved(picturePixels(original)), 1);
}
