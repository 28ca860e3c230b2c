#include "app/QVStatusTexts.h"

#include <QCoreApplication>
#include <QString>

namespace QVStatusTexts {

namespace {

std::string line(const char* source, const std::string& where)
{
    return QCoreApplication::translate("QVStatusTexts", source).arg(QString::fromStdString(where)).toStdString();
}

}  // namespace

std::string trashSet(const std::string& where)
{
    return line(QT_TRANSLATE_NOOP("QVStatusTexts", "New Trash set: %1."), where);
}

std::string backupRestored(const std::string& where)
{
    return line(QT_TRANSLATE_NOOP("QVStatusTexts", "Backup restored: %1."), where);
}

std::string backupMade(const std::string& where)
{
    return line(QT_TRANSLATE_NOOP("QVStatusTexts", "Backup made: %1."), where);
}

std::string backupNotMade(const std::string& where, const std::string& cause)
{
    return QCoreApplication::translate("QVStatusTexts", "No backup was made in %1. %2")
        .arg(QString::fromStdString(where), QString::fromStdString(cause))
        .toStdString();
}

std::string withNotice(const std::string& line, const std::string& notice)
{
    return notice.empty() ? line : line + " " + notice;
}

}  // namespace QVStatusTexts
