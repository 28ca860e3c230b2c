// Writing a set into a folder: the write orders with a failure injected at each file,
// the removal of the reflection files, sets that cannot be written, folders that
// cannot be written into, links at the Trash names, and write-read round trips.

#include "PrivateMount.h"
#include "TrashFixtures.h"
#include "trash/QVTrashIcon.h"

#include <filesystem>
#include <typeinfo>

using namespace trashtest;
using bitmaptest::expectBitmapsEqual;
namespace names = QVTrashFileNames;

namespace {

using WriteOrder = std::vector<std::pair<std::string, const NSImage*>>;

// Each picture of a set has its own seed, here and in the reflective set below, so a picture
// written under another's name shows as different bytes.
std::shared_ptr<QVSimpleTrashIcon> newSimpleSet()
{
    return QVSimpleTrashIcon::trashWithFull(seededPicture(1), seededPicture(2, 256, 256, true));
}

std::shared_ptr<QVTrashIcon> newReflectiveSet()
{
    return QVTrashIcon::trashWithFull(seededPicture(1), seededPicture(3, 256, 256, true), seededPicture(2),
                                      seededPicture(4, 256, 256, true));
}

// The names in the order in which the writer is expected to replace them: both large files, then
// both small ones. FailureCase::failingIndex counts along this list, so it has to follow the
// writer. The pointers are borrowed from the set and hold only while the set keeps those pictures.
WriteOrder simpleOrder(const QVSimpleTrashIcon& set)
{
    return {{std::string(names::empty2x), set.empty2x().get()},
            {std::string(names::full2x), set.full2x().get()},
            {std::string(names::empty), set.empty().get()},
            {std::string(names::full), set.full().get()}};
}

// Each picture is followed by its reflection, first for the four large files and then for the four
// small ones. Index 3, for example, is fullRef2x and index 4 is empty.
WriteOrder reflectiveOrder(const QVTrashIcon& set)
{
    return {{std::string(names::empty2x), set.empty2x().get()},   {std::string(names::emptyRef2x), set.emptyRef2x().get()},
            {std::string(names::full2x), set.full2x().get()},     {std::string(names::fullRef2x), set.fullRef2x().get()},
            {std::string(names::empty), set.empty().get()},       {std::string(names::emptyRef), set.emptyRef().get()},
            {std::string(names::full), set.full().get()},         {std::string(names::fullRef), set.fullRef().get()}};
}

// A folder holding an older set's eight files; returns their bytes.
FolderSnapshot fillWithOldSet(const FixtureFolder& folder)
{
    // Seeds from 40 up keep the old pictures apart from those of the new sets, which use 1 to 4,
    // so an old file and a replaced one can be told apart by their bytes.
    int seed = 40;
    for (const std::string& name : kAllNames) {
        const std::int64_t side = name.find("@2x") != std::string::npos ? 256 : 128;
        writeBytes(folder / name, pngBytes(seededPicture(seed++, side, side).get()));
    }
    return snapshot(folder.path());
}

// How the failing file fails: its write (a folder standing under its name makes the
// rename onto that name fail), or its picture, which the set no longer has, so that
// no bytes result.
enum class Failure { write, noPicture };

// failingIndex counts from 0 and must be below 4 for a simple set and below 8 for a reflective
// one, as it indexes the write order unchecked. Test names and messages show it plus one.
struct FailureCase {
    bool reflective;
    std::size_t failingIndex;
    Failure failure;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << (c.reflective ? "reflective" : "simple") << " file " << c.failingIndex + 1
         << (c.failure == Failure::write ? ", write" : ", no picture");
}

class TrashWriteFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Each way of failing is tried at each position: 2 times (4 + 8) gives 24 cases.
std::vector<FailureCase> allFailureCases()
{
    std::vector<FailureCase> cases;
    for (Failure failure : {Failure::write, Failure::noPicture}) {
        for (std::size_t i = 0; i < 4; ++i) cases.push_back({false, i, failure});
        for (std::size_t i = 0; i < 8; ++i) cases.push_back({true, i, failure});
    }
    return cases;
}

// Takes the picture written under `name` out of the set.
void dropPicture(QVSimpleTrashIcon& set, std::string_view name)
{
    // The four names that both kinds of set write are handled before the cast. A reflection name
    // asked of a simple set makes the reference cast throw std::bad_cast, which fails the test.
    // The function returns void because FAIL() needs that.
    if (name == names::empty2x) return set.setEmpty2x(nullptr);
    if (name == names::full2x) return set.setFull2x(nullptr);
    if (name == names::empty) return set.setEmpty(nullptr);
    if (name == names::full) return set.setFull(nullptr);
    auto& reflective = dynamic_cast<QVTrashIcon&>(set);
    if (name == names::emptyRef2x) return reflective.setEmptyRef2x(nullptr);
    if (name == names::fullRef2x) return reflective.setFullRef2x(nullptr);
    if (name == names::emptyRef) return reflective.setEmptyRef(nullptr);
    if (name == names::fullRef) return reflective.setFullRef(nullptr);
    FAIL() << "no picture is written under " << name;
}

}  // namespace

// Works out the folder's expected state from the old files and the write order, makes one file
// fail, and compares. With a reflective set failing at index 2, empty2x and emptyRef2x hold new
// bytes and the other names keep their old ones, apart from the folder planted when the write is
// to fail.
TEST_P(TrashWriteFailureTest, StopsAtTheFailingFileWithEarlierFilesReplacedAndLaterUntouched)
{
    const FailureCase& c = GetParam();
    FixtureFolder folder;
    const FolderSnapshot old = fillWithOldSet(folder);
    const auto simple = newSimpleSet();
    const auto reflective = newReflectiveSet();
    QVSimpleTrashIcon& set = c.reflective ? *reflective : *simple;
    const WriteOrder order = c.reflective ? reflectiveOrder(*reflective) : simpleOrder(*simple);
    const std::string& failing = order[c.failingIndex].first;
    FolderSnapshot expected = old;
    // These bytes are encoded before dropPicture runs, while the set still holds all the pictures
    // that the order points to.
    for (std::size_t i = 0; i < c.failingIndex; ++i) expected[order[i].first] = pngBytes(order[i].second);
    if (c.failure == Failure::write) {
        std::filesystem::remove(folder / failing);
        // The old file has to go first, since a folder cannot be made under a name in use. The
        // file put inside it would reveal a writer that cleared the folder away to make room.
        std::filesystem::create_directory(folder / failing);
        writeBytes(folder / failing + "/kept", {'k'});
        // This is how a snapshot shows a folder, so the planted folder counts as the expected
        // content of the failing name.
        expected[failing] = {'<', 'd', 'i', 'r', '>'};
    } else {
        dropPicture(set, failing);
    }

    EXPECT_FALSE(set.writeToDirectory(folder.path()));

    // No reflection file is removed and no temporary file stays behind.
    EXPECT_EQ(snapshot(folder.path()), expected);
    // The snapshot shows the folder only as a marker, not what is in it, so the file inside is
    // read separately.
    if (c.failure == Failure::write) {
        EXPECT_EQ(readBytes(folder / failing + "/kept"), std::vector<std::uint8_t>{'k'});
    }
}

// Turns a case into a name that the test filter can pick: a simple set failing at index 0 by its
// write becomes SimpleFile1Write.
INSTANTIATE_TEST_SUITE_P(EachFile, TrashWriteFailureTest, ::testing::ValuesIn(allFailureCases()),
                         [](const auto& info) {
                             return std::string(info.param.reflective ? "Reflective" : "Simple") + "File" +
                                    std::to_string(info.param.failingIndex + 1) +
                                    (info.param.failure == Failure::write ? "Write" : "NoPicture");
                         });

// The reflection names are left out of `expected`, so the comparison fails if one survives, and
// the unrelated file must come through with its byte unchanged.
TEST(TrashWriteTest, SimpleSetReplacesTheMainFilesAndRemovesTheReflections)
{
    FixtureFolder folder;
    fillWithOldSet(folder);
    writeBytes(folder / "unrelated.png", {'u'});
    const auto set = newSimpleSet();
    EXPECT_TRUE(set->writeToDirectory(folder.path()));

    FolderSnapshot expected{{"unrelated.png", {'u'}}};
    for (const auto& [name, picture] : simpleOrder(*set)) expected[name] = pngBytes(picture);
    EXPECT_EQ(snapshot(folder.path()), expected);
}

TEST(TrashWriteTest, SimpleSetWritesIntoAFolderWithoutReflectionsOrWithSomeOfThem)
{
    // The bound is inclusive so that the last round has all the reflections present and the first
    // has none. Whatever was there, four files must remain: a reflection that is already absent is
    // no failure.
    for (std::size_t present = 0; present <= kReflectionNames.size(); ++present) {
        FixtureFolder folder;
        for (std::size_t i = 0; i < present; ++i) writeBytes(folder / kReflectionNames[i], {'r'});
        const auto set = newSimpleSet();
        EXPECT_TRUE(set->writeToDirectory(folder.path())) << present << " reflection file(s)";
        EXPECT_EQ(namesOf(snapshot(folder.path())).size(), 4u) << present << " reflection file(s)";
    }
}

TEST(TrashWriteTest, ReflectiveSetWritesAllEightFiles)
{
    // The second round starts from a simple set's four files. Both rounds must end with the same
    // eight names, so what was there before leaves no trace.
    for (bool holdsSimpleSet : {false, true}) {
        FixtureFolder folder;
        if (holdsSimpleSet) {
            ASSERT_TRUE(newSimpleSet()->writeToDirectory(folder.path()));
        }
        const auto set = newReflectiveSet();
        EXPECT_TRUE(set->writeToDirectory(folder.path()));
        FolderSnapshot expected;
        for (const auto& [name, picture] : reflectiveOrder(*set)) expected[name] = pngBytes(picture);
        EXPECT_EQ(snapshot(folder.path()), expected);
    }
}

// Default-constructed sets hold no pictures. The old reflections must survive as well: the simple
// set may remove them only after its own files are written.
TEST(TrashWriteTest, SetWithoutPicturesWritesNothing)
{
    const std::shared_ptr<QVSimpleTrashIcon> sets[] = {std::make_shared<QVSimpleTrashIcon>(),
                                                       std::make_shared<QVTrashIcon>()};
    for (const auto& set : sets) {
        FixtureFolder folder;
        const FolderSnapshot old = fillWithOldSet(folder);
        EXPECT_FALSE(set->writeToDirectory(folder.path()));
        EXPECT_EQ(snapshot(folder.path()), old);
    }
}

TEST(TrashWriteTest, MissingFolderIsNotCreated)
{
    FixtureFolder folder;
    // Covers an absent folder, one whose parent is absent too, and an empty path. The snapshot
    // afterwards shows that neither of the first two was created on the way.
    for (const std::string& missing : {folder / "missing", folder / "missing/deeper", std::string()}) {
        EXPECT_FALSE(newSimpleSet()->writeToDirectory(missing)) << "'" << missing << "'";
        EXPECT_FALSE(newReflectiveSet()->writeToDirectory(missing)) << "'" << missing << "'";
    }
    EXPECT_TRUE(snapshot(folder.path()).empty());
}

// The path names an existing file, so a check for mere existence would let it pass. The write must
// fail and leave the file's one byte alone.
TEST(TrashWriteTest, PlainFileAsTheFolderIsNotWrittenThrough)
{
    FixtureFolder folder;
    writeBytes(folder / "file", {'f'});
    EXPECT_FALSE(newSimpleSet()->writeToDirectory(folder / "file"));
    EXPECT_EQ(snapshot(folder.path()), (FolderSnapshot{{"file", {'f'}}}));
}

// The backup folder's parent is shared by every user, so a link may stand where the
// folder should be: the superuser must neither write through it nor read a set from it.
TEST(TrashWriteTest, LinkStandingAsTheFolderIsNeitherWrittenThroughNorRead)
{
    // The folder behind the link holds a complete, readable set. A reading that followed the link
    // would therefore return one, and the null result below shows that the link itself was
    // refused.
    FixtureFolder elsewhere, shared;
    const FolderSnapshot old = fillWithOldSet(elsewhere);
    const std::string planted = shared / "backup";
    std::filesystem::create_symlink(elsewhere.path(), planted);

    EXPECT_FALSE(newSimpleSet()->writeToDirectory(planted));
    EXPECT_FALSE(newReflectiveSet()->writeToDirectory(planted));
    EXPECT_EQ(nullptr, QVTrashIcon::trashAppropriateForDirectory(planted));
    EXPECT_EQ(snapshot(elsewhere.path()), old);
}

// Two links stand at names that a simple set writes, one to a file and one to nothing; two stand
// at reflection names that it removes, one to a file and one to a folder. Afterwards the outside
// folder must hold just its one file, unchanged: nothing was written or deleted through a link,
// and "absent" was not created.
TEST(TrashWriteTest, LinksAtTrashNamesAreReplacedOrRemovedNeverFollowed)
{
    FixtureFolder outside, folder;
    writeBytes(outside / "target", {'t'});
    std::filesystem::create_symlink(outside / "target", folder / std::string(names::empty2x));
    std::filesystem::create_symlink(outside / "absent", folder / std::string(names::full));
    std::filesystem::create_symlink(outside / "target", folder / std::string(names::fullRef2x));
    std::filesystem::create_symlink(outside.path(), folder / std::string(names::emptyRef));

    const auto set = newSimpleSet();
    EXPECT_TRUE(set->writeToDirectory(folder.path()));
    FolderSnapshot expected;
    for (const auto& [name, picture] : simpleOrder(*set)) expected[name] = pngBytes(picture);
    EXPECT_EQ(snapshot(folder.path()), expected);  // regular files only: a link would show as "<link>"
    EXPECT_EQ(snapshot(outside.path()), (FolderSnapshot{{"target", {'t'}}}));
}

TEST(TrashWriteTest, ReadOnlyFolderIsLeftAsItWas)
{
    FixtureFolder folder;
    const FolderSnapshot old = fillWithOldSet(folder);
    const auto simple = newSimpleSet();
    const auto reflective = newReflectiveSet();
    // 0: both writes refused; 1: the bind mount failed; 2: a write succeeded.
    const std::optional<int> outcome = inPrivateMountNamespace([&] {
        // Mounting the folder read-only over itself refuses writes even to the superuser, whom
        // permission bits would not stop.
        if (!bindReadOnly(folder.path(), folder.path())) return 1;
        // The || is worked out before the ?:, so 2 means that either write succeeded. The
        // reflective set is tried only if the simple one was refused.
        return simple->writeToDirectory(folder.path()) || reflective->writeToDirectory(folder.path()) ? 2 : 0;
    });
    // An empty result means that the namespace could not be had, which says nothing about the
    // writer, so the test is skipped, not failed.
    if (!outcome) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*outcome, 0);
    EXPECT_EQ(snapshot(folder.path()), old);
}

TEST(TrashWriteTest, ReflectionThatCannotBeRemovedDoesNotChangeTheResult)
{
    FixtureFolder folder;
    fillWithOldSet(folder);
    const auto set = newSimpleSet();
    // A file that is a mount point cannot be removed; the other reflections still go.
    const std::optional<int> outcome = inPrivateMountNamespace([&] {
        // Binding the file onto itself makes it a mount point, which the system refuses to unlink
        // inside this namespace.
        const std::string pinned = folder / std::string(names::emptyRef);
        if (!bindReadOnly(pinned, pinned)) return 1;
        // The number returned tells which step went wrong: 1 the bind mount, 2 a write that
        // reported failure, 3 the wrong files left behind.
        if (!set->writeToDirectory(folder.path())) return 2;
        const FolderSnapshot after = snapshot(folder.path());
        // Five names are the four that a simple set writes plus the pinned reflection; a sixth
        // would be a reflection that could have been removed but was not.
        if (after.size() != 5 || !after.count(std::string(names::emptyRef))) return 3;
        return 0;
    });
    if (!outcome) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*outcome, 0);
}

TEST(TrashWriteTest, SimpleSetRoundTripsThroughAFolder)
{
    FixtureFolder folder;
    const auto set = newSimpleSet();
    ASSERT_TRUE(set->writeToDirectory(folder.path()));
    const auto read = QVTrashIcon::trashAppropriateForDirectory(folder.path());
    ASSERT_NE(read, nullptr);
    // Compares exact types, since a QVTrashIcon would also fit the pointer and pass a looser
    // check.
    EXPECT_EQ(typeid(*read), typeid(QVSimpleTrashIcon));
    const WriteOrder written = simpleOrder(*set), back = simpleOrder(*read);
    // Goes through all four pictures, so the small ones in the set read back must match the small
    // ones of the set that was written, not just the large ones.
    for (std::size_t i = 0; i < written.size(); ++i)
        expectBitmapsEqual(picturePixels(back[i].second), picturePixels(written[i].second));
}

TEST(TrashWriteTest, ReflectiveSetRoundTripsThroughTwoFolders)
{
    FixtureFolder first, second;
    const auto set = newReflectiveSet();
    ASSERT_TRUE(set->writeToDirectory(first.path()));
    const auto readFirst = QVTrashIcon::trashAppropriateForDirectory(first.path());
    ASSERT_NE(readFirst, nullptr);
    ASSERT_TRUE(readFirst->writeToDirectory(second.path()));
    // Equal bytes in both folders show that a set read from files writes the same files again, so
    // repeated backup and restore does not drift.
    EXPECT_EQ(snapshot(second.path()), snapshot(first.path()));
    // The cast gives null both when nothing was read and when only a simple set was, so the
    // assertion below catches either.
    const auto read = std::dynamic_pointer_cast<QVTrashIcon>(QVTrashIcon::trashAppropriateForDirectory(second.path()));
    ASSERT_NE(read, nullptr);
    const WriteOrder written = reflectiveOrder(*set), back = reflectiveOrder(*read);
    for (std::size_t i = 0; i < written.size(); ++i)
        expectBitmapsEqual(picturePixels(back[i].second), picturePixels(written[i].second));
}
