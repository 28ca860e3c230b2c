#include "platform/ui/NSOpenPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>

namespace {

// The dialog only picks a file to read. Qt's own dialog can also rename, delete, make
// folders and move files by drag and drop; in the editor run as the superuser any
// client on the same display could drive those as root. The model is made read-only
// (no editing, no renaming, no drop target, Delete does nothing), and the buttons,
// actions and drags that change files are taken away as well.
void makeReadOnly(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::ReadOnly);
    if (auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"))) {
        newFolder->setEnabled(false);
        newFolder->hide();
    }
    for (const char* name : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"})
        if (auto* action = dialog.findChild<QAction*>(QLatin1String(name))) {
            action->setEnabled(false);
            action->setVisible(false);
        }
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        view->setDragDropMode(QAbstractItemView::NoDragDrop);
        view->setDragEnabled(false);
        view->setAcceptDrops(false);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

}  // namespace

NSOpenPanel::NSOpenPanel(QSettings& settings, QString key) : settings_(settings), key_(std::move(key)) {}

void NSOpenPanel::setAllowedFileTypes(QStringList extensions, QString description)
{
    extensions_ = std::move(extensions);
    description_ = std::move(description);
}

QString NSOpenPanel::directory() const
{
    QString last = settings_.value(key_).toString();
    // A stored folder may have been deleted or unmounted since, so it is tested on every call.
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QDir::homePath();
}

std::optional<std::string> NSOpenPanel::runModal(QWidget* parent, const QString& title)
{
    QFileDialog dialog(parent, title, directory());
    dialog.setObjectName(QStringLiteral("qv_open_panel"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    makeReadOnly(dialog);
    if (!extensions_.isEmpty()) {
        QStringList patterns;
        // The dialog's filter looks at the case of the name, the decoders do not.
        for (const QString& extension : extensions_)
            patterns << QStringLiteral("*.") + extension.toLower() << QStringLiteral("*.") + extension.toUpper();
        patterns.removeDuplicates();
        dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(description_, patterns.join(QLatin1Char(' '))));
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    const QFileInfo file(chosen.front());
    settings_.setValue(key_, file.absolutePath());
    settings_.sync();
    return file.absoluteFilePath().toStdString();
}
