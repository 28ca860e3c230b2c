/*
 * Installs Qt's own catalogue, then the first Dock catalogue found in the given folders, both for
 * the default locale.
 */
#include "dock/DockTranslations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

bool loadInto(QCoreApplication& application, const QString& name, const QString& folder, QString* language)
{
    // Deleted here when nothing loads; after a successful load, release() leaves it to its parent,
    // the application.
    auto translator = std::make_unique<QTranslator>(&application);
    if (!translator->load(QLocale(), name, QStringLiteral("_"), folder)) return false;
    if (language) *language = translator->language();
    QCoreApplication::installTranslator(translator.release());
    return true;
}

}  // namespace

std::vector<std::string> dockTranslationFolders(const std::string& contents)
{
    return {contents + "/translations", QV_INSTALLED_DOCK_TRANSLATIONS};
}

QString installDockTranslations(QCoreApplication& application, const std::vector<std::string>& folders)
{
    (void)loadInto(application, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath), nullptr);
    // Stays empty when no folder matches; the break lets an earlier folder win over later ones.
    QString language;
    for (const std::string& folder : folders)
        if (loadInto(application, QStringLiteral("Dock"), QString::fromStdString(folder), &language)) break;
    return language;
}
