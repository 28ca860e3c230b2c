#include "app/QVNewTrashWells.h"

#include "app/QVPictureSize.h"
#include "app/QVWindowTexts.h"
#include "platform/appkit/NSImage.h"
#include "platform/ui/NSImageView.h"

#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

constexpr const char* kLastFolderKey = "openPanel/lastFolder";

// The formats the picture classes decode.
QStringList pictureExtensions()
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp")};
}

}  // namespace

QVNewTrashWells::QVNewTrashWells(QMainWindow& window, QSettings& settings)
    : QObject(&window), window_(window), panel_(settings, QString::fromLatin1(kLastFolderKey))
{
    panel_.setAllowedFileTypes(pictureExtensions(), QVWindowTexts::pictureFilterName());
}

void QVNewTrashWells::addWell(NSImageView& well, QLabel& caption, const QString& name, const QString& picture)
{
    well.setPlaceholderText(QVWindowTexts::placeholder(picture));
    // Stored on the well itself because open() is given only the well and reads the name back for
    // its title and messages.
    well.setProperty("qvWellName", name);
    // The signal reports later changes only, so the first caption is set by hand.
    showCaption(well, caption);
    // The caption is captured by reference and must live as long as this connection.
    connect(&well, &NSImageView::imageChanged, this, [this, &well, &caption] { showCaption(well, caption); });
    connect(&well, &NSImageView::imageChangedByUser, this, [this] { window_.statusBar()->clearMessage(); });
    connect(&well, &NSImageView::openRequested, this, [this, &well] { open(well); });
    connect(&well, &NSImageView::inputRefused, this, [this, name](NSImageView::Offer offer) {
        showStatus(offer == NSImageView::Offer::paste ? QVWindowTexts::pasteRefused(name)
                                                      : QVWindowTexts::dragRefused(name));
    });
}

void QVNewTrashWells::open(NSImageView& well)
{
    const QString name = well.property("qvWellName").toString();
    const std::optional<std::string> path = panel_.runModal(&window_, QVWindowTexts::openTitle(name));
    // The dialog took the focus; the well it was opened for gets it back. Without a
    // window manager nobody else hands the window the keyboard again.
    window_.activateWindow();
    well.setFocus(Qt::OtherFocusReason);
    // A dialog that yields no path leaves both picture and status message as they were.
    if (!path) return;
    std::shared_ptr<NSImage> image = NSImage::initWithContentsOfFile(*path);
    if (!image) {
        showStatus(QVWindowTexts::openRefused(QFileInfo(QString::fromStdString(*path)).fileName(), name));
        return;
    }
    well.setImageByUser(std::move(image));
}

void QVNewTrashWells::showCaption(const NSImageView& well, QLabel& caption)
{
    caption.setText(QVWindowTexts::caption(QVPictureSizeInPixels(well.image().get())));
    // Its accessible name says what it is; what it says goes in the description.
    caption.setAccessibleDescription(caption.text());
}

void QVNewTrashWells::showStatus(const QString& message)
{
    // Without a timeout the message stays until it is cleared or replaced.
    window_.statusBar()->showMessage(message);
}
