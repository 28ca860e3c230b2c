/*
 * Writes a complete icon theme for a Trash picture set into an icons folder, so that it appears
 * under its final name in one step or not at all. writeTheme encodes the pictures in memory,
 * builds the tree in a hidden temporary folder, flushes it and then renames it into place. The
 * work goes through descriptors relative to the opened icons folder, except removal, which goes by
 * path. Low-level helpers report failure through errno, which writeTheme turns into words.
 * removeLeftovers clears temporary folders that an interrupted write left behind, recognising them
 * by the name pattern that makeTemporaryFolder builds.
 */
#include "desktop/theme/QVTrashThemeFolder.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "desktop/theme/QVTrashThemeIndexText.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/NSItemRemoval.h"
#include "platform/foundation/NSPathUtilities.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <vector>

namespace QVTrashTheme {
namespace {

// ".<folder>.qvtheme-<random>": hidden, so that no theme list shows it, and marked, so
// that removeLeftovers knows it from anything else.
constexpr std::string_view kTemporaryMarker = ".qvtheme-";
// isTemporaryName relies on this length and on the alphabet below. After a change to either,
// folders left under the old pattern may no longer be recognised.
constexpr std::size_t kRandomLength = 12;
constexpr std::string_view kRandomAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameAttempts = 16;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

// One encoded picture and its place in the theme. The directory must equal a sizeDirectoryName
// result, since writeSizeDirectory picks its files by comparing the two.
struct ThemeFile {
    std::string directory;  // "48x48/places"
    std::string name;       // "user-trash.png"
    std::shared_ptr<NSData> png;
};

// Gives an empty word when the system yields too few random bytes, which makeTemporaryFolder takes
// as failure.
std::string randomWord()
{
    unsigned char bytes[kRandomLength];
    std::string word(kRandomLength, 'a');
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
    // 256 is no multiple of the 36 characters, so the first four come up slightly more often. That
    // does no harm here, as a name already taken is tried again with another word.
    for (std::size_t i = 0; i < kRandomLength; ++i) word[i] = kRandomAlphabet[bytes[i] % kRandomAlphabet.size()];
    return word;
}

// The test works from both ends: a dot and the prefix in front, the marker and the random word at
// the back. With the prefix "Fo", ".Foo.qvtheme-ab12cd34ef56" has 25 characters where at least 1 +
// 2 + 21 = 24 are needed, and it passes. An empty prefix accepts any marked name.
bool isTemporaryName(std::string_view entry, std::string_view folderPrefix)
{
    const std::size_t tail = kTemporaryMarker.size() + kRandomLength;
    // The length is checked first, so that the subtractions below cannot wrap and the prefix
    // cannot overlap the marker.
    if (!entry.starts_with('.') || entry.size() < 1 + folderPrefix.size() + tail) return false;
    if (!entry.substr(1).starts_with(folderPrefix)) return false;
    if (entry.substr(entry.size() - tail, kTemporaryMarker.size()) != kTemporaryMarker) return false;
    return entry.substr(entry.size() - kRandomLength).find_first_not_of(kRandomAlphabet) == std::string_view::npos;
}

// The picture at `size`: the set's own 256 and 128 pictures, every other size reduced
// from the 256 picture, as the Trash sets make their 128 pictures.
std::shared_ptr<NSData> pictureFile(const std::shared_ptr<NSImage>& picture2x, const std::shared_ptr<NSImage>& picture,
                                    int size)
{
    // Both pictures are required whatever the size, so an incomplete set fails at the first size
    // asked for.
    if (!picture2x || !picture) return nullptr;
    if (size == 256) return pngData(picture2x.get());
    if (size == 128) return pngData(picture.get());
    const std::shared_ptr<QVImageBitmapRep> rep = QVImageBitmapRep::imageBitmapRepWithImage(picture2x.get());
    rep->setSize(BMPointMake(size, size));
    const std::shared_ptr<NSImage> reduced = rep->image();
    return reduced ? pngData(reduced.get()) : nullptr;
}

// Every file encoded before anything is written: a picture that cannot be encoded
// then fails the write with nothing on disk.
std::optional<std::vector<ThemeFile>> encodedFiles(const QVSimpleTrashIcon& set)
{
    std::vector<ThemeFile> files;
    for (const int size : kSizes) {
        for (const bool full : {false, true}) {
            std::shared_ptr<NSData> png = full ? pictureFile(set.full2x(), set.full(), size)
                                               : pictureFile(set.empty2x(), set.empty(), size);
            if (!png) return std::nullopt;
            files.push_back({sizeDirectoryName(size), std::string(full ? kFullIconName : kEmptyIconName) + ".png",
                             std::move(png)});
        }
    }
    return files;
}

// Puts an errno value into words for the user. It takes the number as an argument, so callers can
// save errno before another call changes it.
std::string reason(int error, const std::string& iconsFolder)
{
    switch (error) {
    case EROFS: return iconsFolder + " is on a read-only filesystem";
    case EACCES:
    case EPERM: return "no permission to write in " + iconsFolder;
    case ENOSPC:
    case EDQUOT: return "the disk holding " + iconsFolder + " is full";
    default: return std::string(std::strerror(error)) + " in " + iconsFolder;
    }
}

// Why the icons folder could not be opened as a folder, in words.
std::string openFailure(int error, const std::string& iconsFolder)
{
    struct stat info {};
    const bool isLink = ::lstat(stringByStandardizingPath(iconsFolder).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    // The link test stands before ENOTDIR, because an open that refuses links may report a link
    // with either error.
    if (isLink || error == ELOOP) return iconsFolder + " is a symbolic link, not a folder";
    if (error == ENOENT) return "there is no folder " + iconsFolder;
    if (error == ENOTDIR) return iconsFolder + " is not a folder";
    return reason(error, iconsFolder);
}

// Some filesystems cannot flush a folder and answer EINVAL; that and a read-only one count as
// done, so that they do not fail the whole write.
bool flushFolder(int folder) { return ::fsync(folder) == 0 || errno == EINVAL || errno == EROFS; }

// One file, created new (nothing planted under its name is opened) and flushed.
bool writeFileAt(int folder, const std::string& name, const NSData& bytes)
{
    FileDescriptor file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
    // The file is flushed before the folder is renamed, so that a crash cannot leave the final
    // name on empty files. The result of close counts too, since some filesystems report a write
    // error only there.
    return file && writeAll(file.get(), bytes.bytes()) && ::fsync(file.get()) == 0 && file.close();
}

FileDescriptor makeFolderAt(int parent, const std::string& name)
{
    // A folder that is already there is accepted, but the open below then fails if the name is
    // held by a link or a plain file.
    if (::mkdirat(parent, name.c_str(), kFolderMode) != 0 && errno != EEXIST) return {};
    return FileDescriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// "48x48/places" inside the theme, both levels flushed once its files are in.
bool writeSizeDirectory(int theme, const std::string& directory, const std::vector<ThemeFile>& files)
{
    const auto [sizeName, contextName] = splitLastPathComponent(directory);
    FileDescriptor size = makeFolderAt(theme, sizeName);
    // If the outer folder could not be made, context stays empty, and the single test below covers
    // both levels.
    FileDescriptor context = size ? makeFolderAt(size.get(), contextName) : FileDescriptor();
    if (!context) return false;
    for (const ThemeFile& file : files)
        if (file.directory == directory && !writeFileAt(context.get(), file.name, *file.png)) return false;
    return flushFolder(context.get()) && flushFolder(size.get());
}

bool writeTree(int theme, const ThemeDescription& description, const std::vector<ThemeFile>& files)
{
    for (const int size : kSizes)
        if (!writeSizeDirectory(theme, sizeDirectoryName(size), files)) return false;
    const std::string index = indexThemeText(description);
    const std::shared_ptr<NSData> indexBytes = NSData::dataWithBytes({index.begin(), index.end()});
    // The index goes in after the pictures it describes, and the theme folder is flushed last,
    // once all its entries exist.
    return writeFileAt(theme, "index.theme", *indexBytes) && flushFolder(theme);
}

// A new hidden folder of a name nobody holds, or an empty name with errno set.
std::string makeTemporaryFolder(int iconsFolder, const std::string& folderName)
{
    // Only a name already taken is worth another attempt. Any other error, such as a full disk,
    // would come back each time and ends the loop at once.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string word = randomWord();
        if (word.empty()) return {};
        std::string name = "." + folderName + std::string(kTemporaryMarker) + word;
        if (::mkdirat(iconsFolder, name.c_str(), kFolderMode) == 0) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

// rename(2) that never replaces: where the filesystem has no RENAME_NOREPLACE, a check
// first, and renaming a folder still cannot replace anything but an empty folder.
bool renameNoReplace(int folder, const std::string& from, const std::string& to)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL means that the filesystem does not know the flag, ENOSYS that the kernel lacks the
    // call. Any other error is a real failure, EEXIST among them.
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat info {};
    if (::fstatat(folder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        // The successful fstatat sets no error, so this one is set by hand to make both ways
        // report a taken name alike.
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

}  // namespace

bool writeTheme(const std::string& iconsFolder, const ThemeDescription& description, const QVSimpleTrashIcon& set,
                std::string& error)
{
    error = checkDescription(description);
    if (!error.empty()) return false;
    const std::optional<std::vector<ThemeFile>> files = encodedFiles(set);
    if (!files) {
        error = "a picture of the Trash set is missing or cannot be encoded";
        return false;
    }
    // The descriptor is held to the end, so the steps that use it stay in this same folder even if
    // the path comes to name another one meanwhile.
    const FileDescriptor folder = openFolderNotFollowingLink(iconsFolder);
    if (!folder) {
        error = openFailure(errno, iconsFolder);
        return false;
    }
    const std::string& finalName = description.folderName;
    struct stat existing {};
    // An early test that saves the work of writing a tree that could not be put in place. A
    // dangling link under the name counts as taken as well. renameNoReplace tests again, since the
    // name can be taken while the files are written.
    if (::fstatat(folder.get(), finalName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        error = "a theme folder named " + finalName + " is already in " + iconsFolder;
        return false;
    }
    const std::string temporary = makeTemporaryFolder(folder.get(), finalName);
    if (temporary.empty()) {
        error = reason(errno, iconsFolder);
        return false;
    }
    bool renamed = false;
    {
        // The inner block closes this descriptor before a failed tree is removed.
        FileDescriptor theme(::openat(folder.get(), temporary.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        renamed = theme && writeTree(theme.get(), description, *files) &&
                  renameNoReplace(folder.get(), temporary, finalName);
    }
    if (!renamed) {
        // Saved before the removal, which makes system calls of its own and may change errno.
        const int failure = errno;
        (void)NSRemoveItem(stringByAppendingPathComponent(iconsFolder, temporary));
        // ENOTEMPTY comes from the plain rename, when a folder with files took the name after the
        // check.
        error = failure == EEXIST || failure == ENOTEMPTY
                    ? "a theme folder named " + finalName + " is already in " + iconsFolder
                    : reason(failure, iconsFolder);
        return false;
    }
    // Flushing the parent makes the rename itself last through a crash. A failure here returns
    // false with the theme already under its final name, so a caller must not take false to mean
    // that nothing was written.
    if (!flushFolder(folder.get())) {
        error = "the theme is in place, but " + reason(errno, iconsFolder);
        return false;
    }
    return true;
}

// Must not run while a writeTheme with a matching folder name is under way for the same user: its
// temporary folder fits the pattern too and would be removed. Failures are passed over in silence,
// and what remains can be picked up by a later call.
void removeLeftovers(const std::string& iconsFolder, std::string_view folderPrefix)
{
    FileDescriptor folder = openFolderNotFollowingLink(iconsFolder);
    if (!folder) return;
    // closedir closes the descriptor that fdopendir took over, so the listing gets a duplicate and
    // folder stays open for fstatat.
    const int listing = ::dup(folder.get());
    if (listing < 0) return;
    std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listing), ::closedir);
    if (!entries) {
        ::close(listing);
        return;
    }
    // The names are gathered first and removed after the loop, because deleting entries while
    // readdir runs leaves open what it returns next.
    std::vector<std::string> leftovers;
    const uid_t self = ::geteuid();
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!isTemporaryName(entry->d_name, folderPrefix)) continue;
        // Only our own folders: never a link, a file, or somebody else's folder.
        struct stat info {};
        if (::fstatat(folder.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode) &&
            info.st_uid == self)
            leftovers.emplace_back(entry->d_name);
    }
    for (const std::string& name : leftovers) (void)NSRemoveItem(stringByAppendingPathComponent(iconsFolder, name));
}

}  // namespace QVTrashTheme
