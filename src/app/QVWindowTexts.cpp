/*
 * Builds the window's translated sentences from fixed patterns, filling in sizes, file names and
 * the wells' names. The functions keep no state and look the translation up at each call, so a
 * text made before the translators are installed stays English. Sizes pass through sizeText(), so
 * placeholders, captions and descriptions write them alike.
 */
#include "app/QVWindowTexts.h"

#include <QCoreApplication>
#include <QString>

namespace QVWindowTexts {

namespace {

// The context that lupdate finds the texts of this file in.
class Texts {
    Q_DECLARE_TR_FUNCTIONS(QVWindowTexts)
};

QString sizeText(const QVPixelSize& size)
{
    return QStringLiteral("%1 × %2").arg(size.width).arg(size.height);
}

}  // namespace

QString placeholder(const QString& picture)
{
    return Texts::tr("Drop, paste or open the %1 picture\n%2 pixels").arg(picture, sizeText(QVTrashPictureSize()));
}

QString caption(const std::optional<QVPixelSize>& size)
{
    const QString required = sizeText(QVTrashPictureSize());
    if (!size) return Texts::tr("No picture – must be %1").arg(required);
    // The two sizes are equal in this branch, so printing the required one shows the picture's
    // own.
    if (*size == QVTrashPictureSize()) return Texts::tr("%1 – fits").arg(required);
    return Texts::tr("%1 – must be %2").arg(sizeText(*size), required);
}

QString wellDescription(const std::optional<QVPixelSize>& size)
{
    if (!size) return Texts::tr("empty");
    return Texts::tr("%1 picture").arg(sizeText(*size));
}

QString widestCaption()
{
    // Goes through caption() so that the column is measured with the translated wording and four
    // digits a side.
    return caption(QVPixelSize{8888, 8888});
}

QString pasteRefused(const QString& well)
{
    return Texts::tr("The clipboard holds no picture; %1 keeps its picture.").arg(well);
}

QString dragRefused(const QString& well)
{
    return Texts::tr("That is not a PNG, JPEG, TIFF or WebP picture; %1 keeps its picture.").arg(well);
}

QString openRefused(const QString& file, const QString& well)
{
    // Both values go in with one arg() call: a file named "50%2.png" keeps its %2, which chained
    // calls would replace with the well's name.
    return Texts::tr("%1 is not a PNG, JPEG, TIFF or WebP picture; %2 keeps its picture.").arg(file, well);
}

QString openTitle(const QString& well)
{
    return Texts::tr("Open %1").arg(well);
}

QString fullPicture()
{
    return Texts::tr("full Trash");
}

QString emptyPicture()
{
    return Texts::tr("empty Trash");
}

QString pictureFilterName()
{
    return Texts::tr("Pictures (PNG, JPEG, TIFF, WebP)");
}

QString targetPanelTitle(const std::string& title)
{
    // The targets' titles, for the catalogue.
    [[maybe_unused]] static constexpr const char* kTitles[] = {
        QT_TRANSLATE_NOOP("QVWindowTexts", "This desktop's Trash")};
    // The lookup happens at run time; a title the catalogue does not know comes back unchanged.
    return Texts::tr(title.c_str());
}

QString aboutTitle()
{
    return Texts::tr("About Trash Editor");
}

QString aboutText(const QString& version)
{
    return Texts::tr("Trash Editor %1\n\nReplaces the pictures the Dock shows for its Trash.").arg(version);
}

}  // namespace QVWindowTexts
