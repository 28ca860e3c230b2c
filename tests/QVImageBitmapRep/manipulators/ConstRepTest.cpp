// A const rep: what it still does (read, picture, copy, crop and turn into new images),
// what it refuses to do at compile time, and how its cached snapshot follows changes
// made through the rep itself; and the bare-context hand-over, which must be asked
// for by name.

#include "ManipulatorTestSupport.h"

#include "QVImageBitmapRep/BitmapCropManipulator.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>

using namespace bitmaptest;

namespace {

template <class Target, class... Arguments>
concept CanSetContext = requires(Target& target, Arguments&&... arguments) {
    target.setContext(std::forward<Arguments>(arguments)...);
};

// A bare context reaches the buffer-taking hand-over only with the tag spelt out:
// handing over an ARGBContext's context by its pointer would leave two owners of one
// buffer, each freeing it.
template <class Target>
constexpr bool takesBuffersOnlyWhenTold =
    !CanSetContext<Target, CGContextRef> && !CanSetContext<Target, std::nullptr_t> &&
    !CanSetContext<Target, ARGBContext&> && !CanSetContext<Target, decltype(std::declval<ARGBContext&>().get())> &&
    // An unnamed `{}` does not make the tag either.
    !requires(Target& target, CGContextRef context) { target.setContext({}, context); } &&
    CanSetContext<Target, TakeOverBuffer, CGContextRef> && CanSetContext<Target, TakeOverBuffer, std::nullptr_t> &&
    CanSetContext<Target, ARGBContext&&>;
static_assert(takesBuffersOnlyWhenTold<BitmapContextRep>);
static_assert(takesBuffersOnlyWhenTold<QVImageBitmapRep>);
static_assert(takesBuffersOnlyWhenTold<BitmapContextManipulator>);
static_assert(takesBuffersOnlyWhenTold<BitmapCropManipulator>);

// Through const, the context is there to compare, not to draw into; a const rep or
// manipulator takes no new context at all.
template <class Target>
constexpr bool constGivesNoMutableContext =
    std::is_same_v<decltype(std::declval<const Target&>().context()), const CGContext*> &&
    std::is_same_v<decltype(std::declval<Target&>().context()), CGContextRef> &&
    !CanSetContext<const Target, ARGBContext&&> && !CanSetContext<const Target, TakeOverBuffer, CGContextRef>;
static_assert(constGivesNoMutableContext<BitmapContextRep>);
static_assert(constGivesNoMutableContext<QVImageBitmapRep>);
static_assert(constGivesNoMutableContext<BitmapContextManipulator>);

// Nor does a const rep lend out a manipulator that could change it.
static_assert(std::is_same_v<decltype(std::declval<const QVImageBitmapRep&>().baseClasses())::value_type,
                             std::shared_ptr<const BitmapContextManipulator>>);
static_assert(std::is_same_v<decltype(std::declval<const QVImageBitmapRep&>().manipulator<BitmapCropManipulator>()),
                             const BitmapCropManipulator&>);

template <class Rep>
concept CanWritePixels = requires(Rep& rep, const std::uint8_t* raw) { rep.setRawPixel(raw, BMPoint{}); };
template <class Rep>
concept CanResize = requires(Rep& rep) { rep.setSize(BMPoint{}); };
template <class Rep>
concept CanCrop = requires(Rep& rep) { rep.cropFrame(CGRect{}); };
template <class Rep>
concept CanTurn = requires(Rep& rep) { rep.rotate(90.0); };
static_assert(CanWritePixels<QVImageBitmapRep> && !CanWritePixels<const QVImageBitmapRep>);
static_assert(CanResize<QVImageBitmapRep> && !CanResize<const QVImageBitmapRep>);
static_assert(CanCrop<QVImageBitmapRep> && !CanCrop<const QVImageBitmapRep>);
static_assert(CanTurn<QVImageBitmapRep> && !CanTurn<const QVImageBitmapRep>);

constexpr std::int64_t kWidth = 100, kHeight = 50;
const PixelPattern kPattern = gradientPixel;

// The copy of a rep made under test; each in-place operation runs on a fresh one.
std::shared_ptr<QVImageBitmapRep> freshRep() { return makeRep(kWidth, kHeight, kPattern); }

TEST(ConstRepTest, ReadingOperationsGiveTheirPicturesAndLeaveTheRepAlone)
{
    const std::shared_ptr<const QVImageBitmapRep> rep = freshRep();
    const Pixels source = makePixels(kWidth, kHeight, kPattern);
    const CFRef<CGImage> snapshot = rep->CGImage();

    const auto picture = rep->image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size().width, kWidth);
    EXPECT_EQ(picture->size().height, kHeight);
    expectBitmapsEqual(pixelsOf(*QVImageBitmapRep::initWithImage(picture.get())), source);

    // What cropFrame would leave: the frame's y counts from the bottom edge.
    const CGRect frame = CGRectMake(10, 5, 20, 10);
    const CFRef<CGImage> piece = rep->croppedImageWithFrame(frame);
    const auto cropped = freshRep();
    cropped->cropFrame(frame);
    expectBitmapsEqual(pixelsOf(piece.get()), croppedFromTop(source, 10, 35, 20, 10));
    expectBitmapsEqual(pixelsOf(piece.get()), pixelsOf(*cropped));

    // The rounded-up canvases of the turned images leave one column and one row clear.
    expectBitmapsEqual(pixelsOf(rep->imageByRotating(90).get()), placed(turnedAnticlockwise(source), 51, 101, 0, 1));
    expectBitmapsEqual(pixelsOf(rep->imageByRotating(180).get()), placed(turnedHalfway(source), 101, 51, 0, 1));
    EXPECT_EQ(rep->imageByRotating(0).get(), snapshot.get()) << "no turn gives the snapshot itself";

    // None of it touched the rep: same pixels, same snapshot, nothing marked.
    expectBitmapsEqual(pixelsOf(*rep), source);
    EXPECT_FALSE(rep->needsUpdate());
    EXPECT_EQ(rep->CGImage().get(), snapshot.get());
}

TEST(ConstRepTest, CopyOfAConstRepIsIndependent)
{
    const auto original = freshRep();
    const QVImageBitmapRep& view = *original;
    const std::shared_ptr<QVImageBitmapRep> copy = view.copyWithZone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->context(), view.context());
    EXPECT_TRUE(copy->baseClasses().empty());
    const Pixels source = makePixels(kWidth, kHeight, kPattern);
    expectBitmapsEqual(pixelsOf(*copy), source);
    copy->setRawPixel(kOpaqueBlack.data(), {0, 0});
    expectBitmapsEqual(pixelsOf(view), source);

    const std::shared_ptr<const QVImageBitmapRep> empty = [] {
        auto rep = freshRep();
        rep->setContext(ARGBContext());
        return rep;
    }();
    EXPECT_FALSE(empty->copyWithZone());
    EXPECT_FALSE(empty->image());
    EXPECT_FALSE(empty->CGImage());
    EXPECT_FALSE(empty->context());
}

TEST(ConstRepTest, SnapshotStaysTheSameUntilTheRepChangesItsContent)
{
    const auto rep = freshRep();  // its pixels were just written: the snapshot is due
    const std::shared_ptr<const QVImageBitmapRep> view = rep;
    ASSERT_TRUE(view->needsUpdate());
    const CFRef<CGImage> first = view->CGImage();
    EXPECT_FALSE(view->needsUpdate());
    EXPECT_EQ(view->CGImage().get(), first.get());
    EXPECT_EQ(view->image()->size().width, kWidth);
    EXPECT_EQ(view->CGImage().get(), first.get()) << "a picture is made from the cached snapshot";

    rep->setRawPixel(kOpaqueBlack.data(), {0, 0});
    const CFRef<CGImage> second = view->CGImage();
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(pixelsOf(second.get()).at(0, 0), kOpaqueBlack);
    EXPECT_EQ(pixelsOf(first.get()).at(0, 0), kPattern(0, 0)) << "the earlier snapshot keeps the old content";
    EXPECT_EQ(view->CGImage().get(), second.get());

    rep->setSize({3, 2});  // a new context altogether
    const CFRef<CGImage> third = view->CGImage();
    EXPECT_NE(third.get(), second.get());
    EXPECT_EQ(CGImageGetWidth(third.get()), 3u);
    EXPECT_EQ(view->CGImage().get(), third.get());
}

TEST(ConstRepTest, ConstRepMakesTheOneManipulatorListItsOperationsShare)
{
    const auto rep = freshRep();
    const QVImageBitmapRep& view = *rep;
    EXPECT_TRUE(view.baseClasses().empty());
    (void)view.croppedImageWithFrame(CGRectMake(0, 0, 2, 2));
    const auto list = view.baseClasses();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(dynamic_cast<const BitmapCropManipulator*>(list[0].get()));
    for (const auto& manipulator : list) EXPECT_EQ(manipulator->bitmapContext(), &view);

    // The changing operations later use the same manipulators.
    rep->setSize({3, 3});
    EXPECT_EQ(rep->baseClasses()[1].get(), list[1].get());

    // A const manipulator hands the rep's reading operations on unchanged.
    const BitmapContextManipulator& crop = *list[0];
    EXPECT_EQ(crop.context(), view.context());
    EXPECT_TRUE(BMPointEquals(crop.bitmapSize(), {3, 3}));
    EXPECT_EQ(crop.CGImage().get(), view.CGImage().get());
}

}  // namespace
