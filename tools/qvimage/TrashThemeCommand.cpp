// trash-theme: a freedesktop icon theme holding only the two Trash names, written from
// two pictures, for scripts and packagers that lay it over a desktop's theme.

#include "QVImageTrashSet.h"
#include "QVImageWords.h"
#include "desktop/theme/QVTrashThemeFolder.h"
#include "trash/QVSimpleTrashIcon.h"

#include <array>
#include <ostream>

namespace {

// Turns two pictures into a small icon theme folder, in the order check, load, describe, write.
// The shared loader has already reported its own errors when it returns null, so the command just
// exits; a failed theme write is reported here from the text it hands back.
constexpr std::string_view kDefaultInherits = "hicolor";

int runTrashTheme(std::span<const std::string> arguments, QVImageContext& context)
{
    std::ostream& err = context.err;
    // The fifth argument is optional, so later code may index 0 to 3 freely but must test the size
    // before reading 4.
    if (arguments.size() != 4 && arguments.size() != 5)
        throw QVImageUsageError("trash-theme takes 4 or 5 arguments");
    const std::shared_ptr<QVSimpleTrashIcon> set = QVImageReadTrashSet(arguments[0], arguments[1], "trash-theme", err);
    if (!set) return kQVImageExitFileError;
    QVTrashTheme::ThemeDescription description;
    description.folderName = arguments[3];
    // With four arguments this gives "hicolor" and the display name "Trash Editor (hicolor)"; an
    // empty fifth argument is kept, not replaced by the default.
    description.inherits = arguments.size() == 5 ? arguments[4] : std::string(kDefaultInherits);
    description.displayName = "Trash Editor (" + description.inherits + ")";
    std::string error;
    if (!QVTrashTheme::writeTheme(arguments[2], description, *set, error)) {
        QVImageReport(err, "trash-theme", error);
        return kQVImageExitFileError;
    }
    return kQVImageExitSuccess;
}

const std::array kTrashThemeCommands{
    QVImageCommand{"trash-theme", "FULL EMPTY DIR NAME [INHERITS]",
                   "an icon theme NAME in DIR holding user-trash and user-trash-full from two 256 x 256 pictures, "
                   "inheriting INHERITS (hicolor)",
                   runTrashTheme},
};

}  // namespace

QVIMAGE_REGISTER_COMMANDS(kTrashThemeCommands);
