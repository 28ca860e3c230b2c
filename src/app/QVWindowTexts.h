#pragma once
// The texts of the main window that are not alerts: placeholders, captions, status
// messages, dialog titles and the About box, translated in the context "QVWindowTexts".

#include "app/QVPictureSize.h"

#include <QString>

#include <optional>
#include <string>

namespace QVWindowTexts {

// What an empty New Trash well asks for; `picture` as in "full Trash".
QString placeholder(const QString& picture);
// Under a New Trash well: its picture's size in pixels and whether it fits, e.g.
// "300 × 200 – must be 256 × 256"; nothing for an empty well.
QString caption(const std::optional<QVPixelSize>& size);
// What a well holds, for assistive technology: "256 × 256 picture", or "empty".
QString wellDescription(const std::optional<QVPixelSize>& size);
// The widest caption the window makes room for; longer ones are cut.
QString widestCaption();

// In the status line when a well refused what it was offered.
QString pasteRefused(const QString& well);
QString dragRefused(const QString& well);
QString openRefused(const QString& file, const QString& well);

// The open dialog.
QString openTitle(const QString& well);
// The wells' names within texts ("full Trash").
QString fullPicture();
QString emptyPicture();
QString pictureFilterName();

// A target's title for the panel of its Trash, in the application's language where
// the catalogue knows it.
QString targetPanelTitle(const std::string& title);

// Help › About.
QString aboutTitle();
QString aboutText(const QString& version);

}  // namespace QVWindowTexts
