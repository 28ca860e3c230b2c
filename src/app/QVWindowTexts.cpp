/*
 * Composes the window's wording from names and pixel sizes. The required size is asked for on each
 * call rather than written into the sentences, so placeholder and captions cannot disagree about
 * it.
 */
#include "app/QVWindowTexts.h"

namespace QVWindowTexts {

namespace {

QString sizeText(const QVPixelSize& size)
{
    return QStringLiteral("%1 × %2").arg(size.width).arg(size.height);
}

}  // namespace

QString placeholder(const QString& picture)
{
    return QStringLiteral("Drop, paste or open the %1 picture\n%2 pixels").arg(picture, sizeText(QVTrashPictureSize()));
}

QString caption(const std::optional<QVPixelSize>& size)
{
    const QString required = sizeText(QVTrashPictureSize());
    if (!size) return QStringLiteral("No picture – must be %1").arg(required);
    // Both sides must match exactly: 512 × 512 is square but still reads "512 × 512 – must be 256
    // × 256".
    if (*size == QVTrashPictureSize()) return QStringLiteral("%1 – fits").arg(required);
    return QStringLiteral("%1 – must be %2").arg(sizeText(*size), required);
}

QString widestCaption()
{
    // Four digits a side take the longest branch, "8888 × 8888 – must be 256 × 256".
    return caption(QVPixelSize{8888, 8888});
}

QString pasteRefused(const QString& well)
{
    return QStringLiteral("The clipboard holds no picture; %1 keeps its picture.").arg(well);
}

QString dragRefused(const QString& well)
{
    return QStringLiteral("That is not a PNG, JPEG, TIFF or WebP picture; %1 keeps its picture.").arg(well);
}

QString openRefused(const QString& file, const QString& well)
{
    // Both values go in with one arg call, so a file name containing "%2" is shown as it is;
    // chained calls would replace it with the well's name.
    return QStringLiteral("%1 is not a PNG, JPEG, TIFF or WebP picture; %2 keeps its picture.").arg(file, well);
}

QString openTitle(const QString& well)
{
    return QStringLiteral("Open %1").arg(well);
}

QString pictureFilterName()
{
    return QStringLiteral("Pictures (PNG, JPEG, TIFF, WebP)");
}

QString aboutTitle()
{
    return QStringLiteral("About Trash Editor");
}

QString aboutText(const QString& version)
{
    return QStringLiteral("Trash Editor %1\n\nReplaces the pictures the Dock shows for its Trash.").arg(version);
}

}  // namespace QVWindowTexts
