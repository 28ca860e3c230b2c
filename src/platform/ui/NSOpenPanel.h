#pragma once
// A modal dialog that asks for one existing file to open: Qt's own dialog, never the
// desktop's, so that it looks and answers the same everywhere (tests drive it as a
// user would). It lists only files of the allowed extensions and starts in the folder
// of the last file chosen through any panel sharing its settings key. It only picks:
// it offers no way to rename, delete, move or make anything.

#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QWidget;

class NSOpenPanel {
public:
    // The last folder is kept in `settings` (borrowed: it must outlive the panel) under
    // `key`, so it lasts between runs wherever those settings are stored.
    NSOpenPanel(QSettings& settings, QString key);

    // Extensions without the dot, any case: {"png", "jpg"}; none lists every file.
    void setAllowedFileTypes(QStringList extensions, QString description);
    // Where the next runModal starts: the last folder chosen while it still exists,
    // else the home folder.
    QString directory() const;

    // Shows the panel over `parent` with `title` and returns the chosen file's path, or
    // nothing when the user cancelled. The chosen file's folder is remembered.
    std::optional<std::string> runModal(QWidget* parent, const QString& title);

private:
    QSettings& settings_;
    QString key_;
    QStringList extensions_;
    QString description_;
};
