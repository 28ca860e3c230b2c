// trash-read, trash-write: the Trash icon sets from the shell, so that reading and
// writing a folder can be scripted.

#include "QVImageInput.h"
#include "QVImageTrashSet.h"
#include "QVImageWords.h"
#include "trash/QVSimpleTrashIcon.h"
#include "trash/QVTrashIcon.h"

#include <array>
#include <ostream>

// Backs the two shell commands that inspect and write Trash icon sets, and supplies the
// picture-pair loader they share with the theme command. Writing goes from two files through the
// loader to a set object, and only then to the directory, so an unusable picture stops the run
// before anything is written. Reading goes the other way and prints one word for the kind of set
// found. Wrong argument counts throw, while file trouble comes back as an exit code.
std::shared_ptr<QVSimpleTrashIcon> QVImageReadTrashSet(const std::string& fullPath, const std::string& emptyPath,
                                                       std::string_view command, std::ostream& err)
{
    const QVImagePicture full = QVImageReadPicture(fullPath, nullptr);
    const QVImagePicture empty = QVImageReadPicture(emptyPath, nullptr);
    for (const auto& [path, picture] : {std::pair{&fullPath, &full}, std::pair{&emptyPath, &empty}})
        if (!picture->error.empty()) QVImageReport(err, *path, picture->error);
    std::shared_ptr<QVSimpleTrashIcon> set = QVSimpleTrashIcon::trashWithFull(full.image, empty.image);
    if (!set) QVImageReport(err, command, "no set: both pictures must be readable and measure exactly 256 x 256");
    return set;
}

namespace {

void requireArguments(std::span<const std::string> arguments, std::size_t count, std::string_view command)
{
    // Runs before any element is read, because indexing a span is not bounds-checked.
    if (arguments.size() != count)
        throw QVImageUsageError(std::string(command) + " takes " + std::to_string(count) + " argument(s)");
}

int runTrashRead(std::span<const std::string> arguments, QVImageContext& context)
{
    std::ostream& out = context.out;
    requireArguments(arguments, 1, "trash-read");
    const std::shared_ptr<QVSimpleTrashIcon> set = QVTrashIcon::trashAppropriateForDirectory(arguments[0]);
    if (!set) {
        // Finding no set is an answer, so it goes to the normal output; the exit code lets a
        // script tell it apart.
        out << "none\n";
        return kQVImageExitFileError;
    }
    // The cast succeeds only if the object is a QVTrashIcon, so a plain QVSimpleTrashIcon prints
    // "simple".
    out << (std::dynamic_pointer_cast<QVTrashIcon>(set) ? "reflective" : "simple") << "\n";
    return kQVImageExitSuccess;
}

int runTrashWrite(std::span<const std::string> arguments, QVImageContext& context)
{
    std::ostream& err = context.err;
    requireArguments(arguments, 3, "trash-write");
    const std::shared_ptr<QVSimpleTrashIcon> set = QVImageReadTrashSet(arguments[0], arguments[1], "trash-write", err);
    if (!set) return kQVImageExitFileError;
    // A false result can leave the folder half updated, as nothing here rolls back.
    if (!set->writeToDirectory(arguments[2])) {
        QVImageReport(err, "trash-write",
                      "writing into " + arguments[2] + " failed; files written before the failure stay replaced");
        return kQVImageExitFileError;
    }
    return kQVImageExitSuccess;
}

const std::array kTrashCommands{
    QVImageCommand{"trash-read", "DIR", "the kind of Trash set in DIR: reflective, simple or none (exit 1)",
                   runTrashRead},
    QVImageCommand{"trash-write", "FULL EMPTY DIR",
                   "a simple Trash set from two 256 x 256 pictures, written into DIR", runTrashWrite},
};

}  // namespace

QVIMAGE_REGISTER_COMMANDS(kTrashCommands);
