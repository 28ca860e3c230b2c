/*
 * Words the alerts and failure log lines: the public functions join phrases, paths and picture
 * sizes and return them as UTF-8 std::string. Translated sentences are looked up whole and their
 * %1-style places filled in afterwards, so a translation may move a path or a size within its
 * sentence. Private helpers turn a folder problem, a refusal or a size into a phrase that alert
 * details and log lines share. No state is kept, and showing or logging the result is left to the
 * caller.
 */
#include "app/QVAlertTexts.h"

#include <QCoreApplication>
#include <QString>
#include <QString>

#include <cstring>

namespace QVAlertTexts {

namespace {

// The context must match the QT_TRANSLATE_NOOP marks, or the lookup finds no entry and gives back
// the English source.
QString tr(const char* source)
{
    return QCoreApplication::translate("QVAlertTexts", source);
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// "300 × 200", with no-break spaces: a line is never broken inside a size.
QString sizeText(const QVPixelSize& size)
{
    return QStringLiteral("%1\u00A0×\u00A0%2").arg(size.width).arg(size.height);
}

// "300x200", as the input error's message writes its size.
QString compactSizeText(const QVPixelSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width).arg(size.height);
}

// Adds a line only for a well that cannot go into a set, so a `detail` still empty tells
// inputErrorDetail that both sizes were right. With 256x256 required, a full picture of 300x200
// and an empty well give "Full Trash: the picture is 300x200 pixels, not 256x256." and, after a
// line break, "Empty Trash: the well is empty."
void addWellLine(QString& detail, const QString& well, const std::optional<QVPixelSize>& size)
{
    const QVPixelSize required = QVTrashPictureSize();
    if (size && *size == required) return;
    if (!detail.isEmpty()) detail += QLatin1Char('\n');
    if (!size)
        detail += QCoreApplication::translate("QVAlertTexts", "%1: the well is empty.").arg(well);
    else
        detail += QCoreApplication::translate("QVAlertTexts", "%1: the picture is %2 pixels, not %3.")
                      .arg(well, compactSizeText(*size), compactSizeText(required));
}

// Gives a clause without a full stop, because unreadLine and nothingToBackUpLog set it after a
// colon and add the stop.
QString problemText(FolderProblem problem)
{
    switch (problem) {
    case FolderProblem::missing: return QCoreApplication::translate("QVAlertTexts", "nothing is there");
    case FolderProblem::unreadable:
        return QCoreApplication::translate("QVAlertTexts", "it is not a folder that can be read");
    case FolderProblem::noIcons:
        return QCoreApplication::translate("QVAlertTexts",
                                           "the icon theme gives no user-trash and user-trash-full pictures");
    case FolderProblem::noSetting:
        return QCoreApplication::translate("QVAlertTexts", "the desktop's icon-theme setting could not be read");
    // Goes to the return below the switch. Without a default label, a compiler can warn when a new
    // FolderProblem has no text here.
    case FolderProblem::noSet: break;
    }
    return QCoreApplication::translate("QVAlertTexts", "it holds no readable %1 trashempty@2x.png and trashfull@2x.png")
        .arg(sizeText(QVTrashPictureSize()));
}

QString unreadLine(const UnreadFolder& folder)
{
    // One arg call fills both places in a single pass; with two chained calls, a "%2" inside the
    // folder's path would be taken for a place.
    return QCoreApplication::translate("QVAlertTexts", "No Trash pictures could be read from %1: %2.")
        .arg(fromStd(folder.path), problemText(folder.problem));
}

// Each cause is a full sentence, since it stands on its own line in the alert and between two
// other sentences in the log.
QString refusalCause(RightsRefusal refusal)
{
    switch (refusal) {
    case RightsRefusal::noService:
        return QCoreApplication::translate("QVAlertTexts", "No authorisation service (polkit) answered.");
    case RightsRefusal::noAgent:
        return QCoreApplication::translate(
            "QVAlertTexts",
            "An administrator's password is needed, and no authentication agent is running to ask for it.");
    case RightsRefusal::denied:
        return QCoreApplication::translate("QVAlertTexts", "The administrator rights were refused.");
    case RightsRefusal::canceled: return QCoreApplication::translate("QVAlertTexts", "The password dialog was closed.");
    case RightsRefusal::notGiven:
        return QCoreApplication::translate("QVAlertTexts",
                                           "The administrator's password was not given: it was refused, the password "
                                           "dialog was closed, or no authentication agent is running to ask for it.");
    }
    return {};
}

QString insteadText()
{
    return QCoreApplication::translate(
               "QVAlertTexts",
               "To edit the Trash without administrator rights, start \"%1\" (this desktop) or \"%2\" from the "
               "applications menu.")
        .arg(QCoreApplication::translate("QVAlertTexts", "Trash Editor"),
             QCoreApplication::translate("QVAlertTexts", "Trash Editor (Dock stand-in)"));
}

}  // namespace

std::string text(const char* source)
{
    return tr(source).toStdString();
}

std::string inputErrorDetail(const std::optional<QVPixelSize>& full, const std::optional<QVPixelSize>& empty)
{
    QString detail;
    addWellLine(detail, QCoreApplication::translate("QVAlertTexts", "Full Trash"), full);
    addWellLine(detail, QCoreApplication::translate("QVAlertTexts", "Empty Trash"), empty);
    // With no line added, size was not the reason, so the text names the reduction to the smaller
    // picture instead and the alert still gives a cause.
    if (detail.isEmpty())
        detail =
            QCoreApplication::translate("QVAlertTexts", "Both pictures are %1, but they could not be reduced to %2.")
                .arg(compactSizeText(QVTrashPictureSize()), compactSizeText(QVPixelSize{128, 128}));
    return detail.toStdString();
}

std::string writeFailureDetail(const std::string& path, int error)
{
    // strerror answers in the locale's encoding, hence fromLocal8Bit, while the path is read as
    // UTF-8.
    return QCoreApplication::translate("QVAlertTexts", "Could not write %1: %2.")
        .arg(fromStd(path), QString::fromLocal8Bit(std::strerror(error)))
        .toStdString();
}

std::string encodeFailureDetail(const std::string& folder)
{
    return QCoreApplication::translate("QVAlertTexts",
                                       "The pictures could not be encoded as PNG files for %1; nothing was written.")
        .arg(fromStd(folder))
        .toStdString();
}

// The order of the tests matters: a ready message wins, then an empty path means that encoding
// failed, and only after that is `error` read as an errno. Whoever reports a failed write must
// therefore set `path`, or it reads as an encoding failure.
std::string failureDetail(const QVTrashFailure& failure)
{
    if (!failure.message.empty()) return failure.message;
    if (failure.path.empty()) return encodeFailureDetail(failure.folder);
    return writeFailureDetail(failure.path, failure.error);
}

std::string themeChangedMessage(const std::string& theme)
{
    return QCoreApplication::translate(
               "QVAlertTexts",
               "The icon theme %1 was chosen since the Trash was last set, so the new Trash no longer shows. Apply it "
               "on top of %1?")
        .arg(fromStd(theme))
        .toStdString();
}

std::string unreadFoldersDetail(const std::vector<UnreadFolder>& folders)
{
    QStringList lines;
    for (const UnreadFolder& folder : folders) lines << unreadLine(folder);
    // The mark lets translation tools collect this literal, which is passed to text() directly
    // instead of through a constant.
    if (lines.isEmpty()) return text(QT_TRANSLATE_NOOP("QVAlertTexts", "There are no Trash pictures to write."));
    return lines.join(QLatin1Char('\n')).toStdString();
}

std::string rightsRefusedDetail(RightsRefusal refusal)
{
    return (refusalCause(refusal) + QLatin1Char('\n') + insteadText()).toStdString();
}

std::string rightsRefusedLog(RightsRefusal refusal)
{
    return QStringLiteral("trash-editor: %1. %2 %3")
        .arg(tr(kNoAdminTitle), refusalCause(refusal), insteadText())
        .toStdString();
}

std::string backupNotWrittenLog(const std::string& folder, const std::string& cause)
{
    return "Trash Editor: the backup in " + folder + " was not written. " + cause;
}

// Puts every folder into the same line, where unreadFoldersDetail gives each its own; with no
// folders only the first sentence remains.
std::string nothingToBackUpLog(const std::vector<UnreadFolder>& folders)
{
    std::string line = "Trash Editor: no backup was made.";
    for (const UnreadFolder& folder : folders)
        line += " No Trash pictures could be read from " + folder.path + ": " +
                problemText(folder.problem).toStdString() + ".";
    return line;
}

}  // namespace QVAlertTexts
