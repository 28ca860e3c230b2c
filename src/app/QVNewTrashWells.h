#pragma once
// The ways a picture gets into the two New Trash wells besides drop and paste, and
// what the window tells the user about them: the open dialog (from a well, or the File
// menu), the placeholder of an empty well, the caption under each well with its
// picture's size, and a status message when a well refused what it was offered. It
// only fills the wells: the controller reads them when Set New Trash is pressed.

#include "platform/ui/NSOpenPanel.h"

#include <QObject>
#include <QString>

#include <memory>

class NSImageView;
class QLabel;
class QMainWindow;
class QSettings;

class QVNewTrashWells : public QObject {
public:
    // Owned by `window`; the open dialog's last folder is kept in `settings`, which
    // must outlive it.
    QVNewTrashWells(QMainWindow& window, QSettings& settings);

    // `name` is the well's name as its label gives it ("Full Trash"), `picture` what
    // its placeholder asks for ("full Trash").
    void addWell(NSImageView& well, QLabel& caption, const QString& name, const QString& picture);
    // Asks for a picture file and puts it into the well; a file that holds no picture
    // leaves the well as it was and says so in the status line.
    void open(NSImageView& well);

private:
    void showCaption(const NSImageView& well, QLabel& caption);
    void showStatus(const QString& message);

    QMainWindow& window_;
    NSOpenPanel panel_;
};
