#include "platform/ui/NSImagePasteboard.h"

#include "platform/ui/QImageBridge.h"

#include <QImage>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace {

const QStringList& encodedPictureTypes()
{
    static const QStringList types = {QStringLiteral("image/png"), QStringLiteral("image/tiff"),
                                      QStringLiteral("image/jpeg"), QStringLiteral("image/webp")};
    return types;
}

// Copies the bytes, so the result outlives the data; null gives an empty array, which the caller
// takes as a form to leave out.
QByteArray bytesOf(const std::shared_ptr<NSData>& data)
{
    if (!data) return {};
    return QByteArray(reinterpret_cast<const char*>(data->bytes().data()), static_cast<qsizetype>(data->length()));
}

}  // namespace

std::shared_ptr<NSImage> NSImageFromMimeData(const QMimeData& data)
{
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            if (auto image = NSImage::initWithContentsOfFile(url.toLocalFile().toStdString())) return image;
    for (const QString& type : encodedPictureTypes()) {
        if (!data.hasFormat(type)) continue;
        QByteArray bytes = data.data(type);
        auto encoded = NSData::dataWithBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        if (auto image = NSImage::initWithData(*encoded)) return image;
    }
    // An image offered as such (application/x-qt-image) is not taken: from another
    // program Qt makes it by decoding whatever picture data is offered (BMP, GIF, ICO,
    // PPM, XBM, XPM, ...) with its own decoders, which nothing here fuzzes. Our own
    // copies carry PNG and TIFF data as well.
    return nullptr;
}

std::unique_ptr<QMimeData> mimeDataFromNSImage(const NSImage& image)
{
    if (image.representations().empty()) return nullptr;
    auto data = std::make_unique<QMimeData>();
    QByteArray png = bytesOf(image.representations().front()->representationUsingType(NSPNGFileType));
    if (!png.isEmpty()) data->setData(QStringLiteral("image/png"), png);
    QByteArray tiff = bytesOf(image.TIFFRepresentation());
    if (!tiff.isEmpty()) data->setData(QStringLiteral("image/tiff"), tiff);
    QImage pixels = QImageFromNSImage(&image);
    if (!pixels.isNull()) data->setImageData(pixels);
    return data;
}
