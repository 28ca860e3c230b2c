// Reading a folder: which kind of set each layout gives, that reading changes no file,
// and that a set read from files holds their pixels and reductions of them.

#include "TrashFixtures.h"
#include "trash/QVTrashIcon.h"

#include <typeinfo>

using namespace trashtest;
using bitmaptest::expectBitmapsEqual;
namespace names = QVTrashFileNames;

namespace {

// What a reading gives: none is a null pointer, reflective an object whose exact type is
// QVTrashIcon, simple a set of another type.
enum class Kind { none, simple, reflective };

struct FixtureFile {
    std::string_view name;
    // Only the width is tested for 0, so a row with height 0 and a real width would still be drawn
    // as a picture.
    std::int64_t width = 256;  // 0: a file that is not a picture
    std::int64_t height = 256;
};

struct FolderCase {
    const char* what;
    std::vector<FixtureFile> files;
    Kind expected;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.what; }

FixtureFile at(std::string_view name, std::int64_t width = 256, std::int64_t height = 256)
{
    return {name, width, height};
}
FixtureFile notAPicture(std::string_view name) { return {name, 0, 0}; }

// These two lists must stay above kFolderCases, which copies them while it is initialised; objects
// in one file are initialised from top to bottom.
const std::vector<FixtureFile> kMain{at(names::empty2x), at(names::full2x)};
const std::vector<FixtureFile> kReflections{at(names::emptyRef2x), at(names::fullRef2x)};

// `a` is taken by value, so joining onto kMain or kReflections leaves the shared lists as they
// are. Names are not merged: a name in both lists would simply be written twice, the later one
// last.
std::vector<FixtureFile> join(std::vector<FixtureFile> a, const std::vector<FixtureFile>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A sound pair of 256 by 256 main files decides between none and a set; two sound reflections of
// the same size then make it reflective. One bad or absent reflection lowers the result to simple,
// not to none, and the single-resolution files do not affect it, whatever their size. Main256By255
// spoils one main file by a single row. `what` becomes part of the test's name, so it must be
// unique and hold only letters and digits.
const FolderCase kFolderCases[] = {
    {"FourDoubleResolutionFiles", join(kMain, kReflections), Kind::reflective},
    {"AllEightWithOddSingleResolutionFiles",
     join(join(kMain, kReflections), {at(names::empty, 64, 64), at(names::full, 300, 20), notAPicture(names::fullRef),
                                      at(names::emptyRef, 128, 128)}),
     Kind::reflective},
    {"OnlyTheTwoMainFiles", kMain, Kind::simple},
    {"FullReflectionMissing", join(kMain, {at(names::emptyRef2x)}), Kind::simple},
    {"EmptyReflectionMissing", join(kMain, {at(names::fullRef2x)}), Kind::simple},
    {"Reflections128", join(kMain, {at(names::emptyRef2x, 128, 128), at(names::fullRef2x, 128, 128)}), Kind::simple},
    {"Reflections512", join(kMain, {at(names::emptyRef2x, 512, 512), at(names::fullRef2x, 512, 512)}), Kind::simple},
    {"ReflectionNotAPicture", join(kMain, {notAPicture(names::emptyRef2x), at(names::fullRef2x)}), Kind::simple},
    {"FullMissing", join({at(names::empty2x)}, kReflections), Kind::none},
    {"EmptyMissing", join({at(names::full2x)}, kReflections), Kind::none},
    {"EmptyNotAPicture", join({notAPicture(names::empty2x), at(names::full2x)}, kReflections), Kind::none},
    {"Main512", {at(names::empty2x, 512, 512), at(names::full2x, 512, 512)}, Kind::none},
    {"Main256By255", {at(names::empty2x, 256, 255), at(names::full2x)}, Kind::none},
    {"OnlySingleResolutionFiles", {at(names::empty, 128, 128), at(names::full, 128, 128)}, Kind::none},
    {"Nothing", {}, Kind::none},
};

// The null test has to come first, because typeid needs an object to look at. Since typeid of the
// dereferenced pointer gives the dynamic type, a QVTrashIcon is recognised although the pointer is
// to its base.
Kind kindOf(const std::shared_ptr<QVSimpleTrashIcon>& set)
{
    if (!set) return Kind::none;
    return typeid(*set) == typeid(QVTrashIcon) ? Kind::reflective : Kind::simple;
}

class TrashFolderKindTest : public ::testing::TestWithParam<FolderCase> {};

}  // namespace

// Lays the row's files out, reads the folder in three ways, and compares the snapshot taken before
// the first reading with one taken after the last, so a change made by any of the three shows.
TEST_P(TrashFolderKindTest, GivesItsKindAndChangesNoFile)
{
    FixtureFolder folder;
    int seed = 10;
    // The seed moves on with each picture drawn, from 10 up, so no two pictures in a folder share
    // one. Files that are not pictures use no seed.
    for (const FixtureFile& file : GetParam().files) {
        if (file.width == 0) writeBytes(folder / file.name, {'n', 'o', 't', ' ', 'P', 'N', 'G'});
        else folder.putPicture(file.name, seed++, file.width, file.height);
    }
    const FolderSnapshot before = snapshot(folder.path());

    EXPECT_EQ(kindOf(QVTrashIcon::trashAppropriateForDirectory(folder.path())), GetParam().expected);
    // The reflective reading on its own, and the simple reading, which accepts every
    // folder that has good main pictures.
    EXPECT_EQ(QVTrashIcon::trashForDirectory(folder.path()) != nullptr, GetParam().expected == Kind::reflective);
    const auto simple = QVSimpleTrashIcon::trashForDirectory(folder.path());
    // The simple reading ignores reflections, so a reflective row is expected to give simple here,
    // and a row without good main files still gives none.
    EXPECT_EQ(kindOf(simple), GetParam().expected == Kind::none ? Kind::none : Kind::simple);

    EXPECT_EQ(snapshot(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TrashFolderKindTest, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Gives the eight files eight different seeds, so a picture loaded from the wrong file, or a
// single-resolution one taken from its file instead of being reduced, does not match.
TEST(TrashReadTest, SetHoldsTheFilesPixelsAndReducesThemAfresh)
{
    FixtureFolder folder;
    const std::pair<std::string_view, int> files[] = {
        {names::empty2x, 1}, {names::emptyRef2x, 2}, {names::full2x, 3}, {names::fullRef2x, 4},
        // Single-resolution files of other pictures play no part.
        {names::empty, 5},   {names::emptyRef, 6},   {names::full, 7},   {names::fullRef, 8},
    };
    for (const auto& [name, seed] : files) {
        // Names containing "@2x" get 256 pixels a side and the others 128, so the smaller files
        // have a believable size and are not passed over merely for being the wrong one.
        const std::int64_t side = name.find("@2x") != std::string_view::npos ? 256 : 128;
        folder.putPicture(name, seed, side, side);
    }

    const auto set = QVTrashIcon::trashForDirectory(folder.path());
    ASSERT_NE(set, nullptr);
    const std::pair<const NSImage*, int> doubles[] = {
        {set->empty2x().get(), 1}, {set->emptyRef2x().get(), 2}, {set->full2x().get(), 3}, {set->fullRef2x().get(), 4}};
    for (const auto& [picture, seed] : doubles) expectBitmapsEqual(picturePixels(picture), seededPixels(seed));
    const std::pair<const NSImage*, const NSImage*> reductions[] = {{set->empty().get(), set->empty2x().get()},
                                                                    {set->emptyRef().get(), set->emptyRef2x().get()},
                                                                    {set->full().get(), set->full2x().get()},
                                                                    {set->fullRef().get(), set->fullRef2x().get()}};
    for (const auto& [reduced, original] : reductions)
        expectBitmapsEqual(picturePixels(reduced), libraryReduction(original));
}

// The two files have different seeds, so a reading that swapped empty and full would fail on the
// first comparison.
TEST(TrashReadTest, SimpleReadingTakesTheMainFilesInTheirRoles)
{
    FixtureFolder folder;
    folder.putPicture(names::empty2x, 1);
    folder.putPicture(names::full2x, 2);
    const auto set = QVSimpleTrashIcon::trashForDirectory(folder.path());
    ASSERT_NE(set, nullptr);
    expectBitmapsEqual(picturePixels(set->empty2x().get()), seededPixels(1));
    expectBitmapsEqual(picturePixels(set->full2x().get()), seededPixels(2));
    expectBitmapsEqual(picturePixels(set->full().get()), libraryReduction(set->full2x().get()));
}
