#include "app/QVAlertTexts.h"

#include <cstring>

namespace QVAlertTexts {

namespace {

// "300 × 200"
std::string sizeText(const QVPixelSize& size)
{
    return std::to_string(size.width) + " × " + std::to_string(size.height);
}

void addWellLine(std::string& detail, const char* well, const std::optional<QVPixelSize>& size)
{
    const QVPixelSize required = QVTrashPictureSize();
    if (size && *size == required) return;
    if (!detail.empty()) detail += '\n';
    detail += well;
    if (!size) detail += ": the well is empty.";
    else detail += ": the picture is " + sizeText(*size) + " pixels, not " + sizeText(required) + ".";
}

std::string problemText(FolderProblem problem)
{
    switch (problem) {
    case FolderProblem::missing: return "nothing is there";
    case FolderProblem::unreadable: return "it is not a folder that can be read";
    case FolderProblem::noIcons: return "the icon theme gives no user-trash and user-trash-full pictures";
    case FolderProblem::noSetting: return "the desktop's icon-theme setting could not be read";
    case FolderProblem::noSet: break;
    }
    return "it holds no readable 256 × 256 trashempty@2x.png and trashfull@2x.png";
}

}  // namespace

std::string inputErrorDetail(const std::optional<QVPixelSize>& full, const std::optional<QVPixelSize>& empty)
{
    std::string detail;
    addWellLine(detail, "Full Trash", full);
    addWellLine(detail, "Empty Trash", empty);
    if (detail.empty()) detail = "Both pictures are 256 × 256, but they could not be reduced to 128 × 128.";
    return detail;
}

std::string writeFailureDetail(const std::string& path, int error)
{
    return "Could not write " + path + ": " + std::strerror(error) + ".";
}

std::string encodeFailureDetail(const std::string& folder)
{
    return "The pictures could not be encoded as PNG files for " + folder + "; nothing was written.";
}

std::string failureDetail(const QVTrashFailure& failure)
{
    if (!failure.message.empty()) return failure.message;
    if (failure.path.empty()) return encodeFailureDetail(failure.folder);
    return writeFailureDetail(failure.path, failure.error);
}

std::string themeChangedMessage(const std::string& theme)
{
    return "The icon theme " + theme +
           " was chosen since the Trash was last set, so the new Trash no longer shows. Apply it on top of " + theme +
           "?";
}

std::string unreadFoldersDetail(const std::vector<UnreadFolder>& folders)
{
    std::string detail;
    for (const UnreadFolder& folder : folders) {
        if (!detail.empty()) detail += '\n';
        detail += "No Trash pictures could be read from " + folder.path + ": " + problemText(folder.problem) + ".";
    }
    if (detail.empty()) detail = "There are no Trash pictures to write.";
    return detail;
}

std::string backupNotWrittenLog(const std::string& folder, const std::string& cause)
{
    return "Trash Editor: the backup in " + folder + " was not written. " + cause;
}

std::string nothingToBackUpLog(const std::vector<UnreadFolder>& folders)
{
    std::string line = "Trash Editor: no backup was made.";
    for (const UnreadFolder& folder : folders)
        line += " No Trash pictures could be read from " + folder.path + ": " + problemText(folder.problem) + ".";
    return line;
}

}  // namespace QVAlertTexts
