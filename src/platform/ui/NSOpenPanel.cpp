/*
 * Shows a dialog for picking one file and carries its folder over to the next run. runModal builds
 * a fresh dialog each time, starting in directory(), and after an accepted choice stores the
 * file's folder under key_, where directory() looks next. setAllowedFileTypes therefore has to
 * come before the runModal it should affect.
 */
#include "platform/ui/NSOpenPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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
    if (!extensions_.isEmpty()) {
        QStringList patterns;
        // The dialog's filter looks at the case of the name, the decoders do not.
        for (const QString& extension : extensions_)
            patterns << QStringLiteral("*.") + extension.toLower() << QStringLiteral("*.") + extension.toUpper();
        // {"png", "PNG"} yields four patterns, of which "*.png" and "*.PNG" remain.
        patterns.removeDuplicates();
        dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(description_, patterns.join(QLatin1Char(' '))));
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    const QFileInfo file(chosen.front());
    // Reached only after a choice, so cancelling keeps the folder remembered before.
    settings_.setValue(key_, file.absolutePath());
    settings_.sync();
    return file.absoluteFilePath().toStdString();
}
