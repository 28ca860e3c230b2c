#pragma once
// Follows whether the user's freedesktop Trash holds anything.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class TrashWatcher : public QObject {
    Q_OBJECT
public:
    // "$XDG_DATA_HOME/Trash/files", or "~/.local/share/Trash/files" when XDG_DATA_HOME
    // is unset, empty or not absolute.
    static QString userTrashFilesFolder();
    // True when `filesFolder` holds at least one entry, hidden ones included.
    static bool folderHoldsAnything(const QString& filesFolder);

    explicit TrashWatcher(QString filesFolder, QObject* parent = nullptr);
    bool isFull() const { return full_; }

signals:
    void fullChanged(bool full);

private:
    void recheck();

    QString filesFolder_;
    QFileSystemWatcher watcher_;
    // The folder may not exist yet, and a watch is lost when it is replaced, so a slow
    // poll backs up the watcher.
    QTimer poll_;
    bool full_ = false;
};
