/*
 * Keeps a cached full-or-empty state for one folder and signals only when that state flips. Folder
 * notifications and a one-second timer both lead to the same recheck, which renews the watch,
 * reads the folder again and compares the result with the cache.
 */
#include "dock/TrashWatcher.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int kPollMilliseconds = 1000;
}

QString TrashWatcher::userTrashFilesFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome)) dataHome = QDir::homePath() + "/.local/share";
    return dataHome + "/Trash/files";
}

bool TrashWatcher::folderHoldsAnything(const QString& filesFolder)
{
    const QDir folder(filesFolder);
    return folder.exists() &&
           !folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

TrashWatcher::TrashWatcher(QString filesFolder, QObject* parent)
    : QObject(parent), filesFolder_(std::move(filesFolder)), full_(folderHoldsAnything(filesFolder_))
{
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TrashWatcher::recheck);
    connect(&poll_, &QTimer::timeout, this, &TrashWatcher::recheck);
    poll_.start(kPollMilliseconds);
    recheck();
}

void TrashWatcher::recheck()
{
    // The watch is renewed before the folder is read, so an entry arriving in between still brings
    // another recheck. While the folder is missing, only the timer leads here.
    if (!watcher_.directories().contains(filesFolder_) && QFileInfo(filesFolder_).isDir())
        watcher_.addPath(filesFolder_);
    const bool full = folderHoldsAnything(filesFolder_);
    if (full == full_) return;
    full_ = full;
    emit fullChanged(full_);
}
