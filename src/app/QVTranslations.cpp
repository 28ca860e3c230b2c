/*
 * Loads Qt's catalogue and the editor's own into the application, then gives the alerts their
 * translated window title. What was done is kept as dynamic properties of the application object,
 * so QVLoadedLanguage() needs no variable of its own and a new application starts without them.
 */
#include "app/QVTranslations.h"

#include "platform/foundation/NSPathUtilities.h"
#include "platform/ui/NSAlertPanel.h"
#include "platform/ui/NSApplication.h"
#include "platform/ui/NSBundle.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

constexpr const char* kCatalogue = "trash-editor";

// Set on the application once its translators are in: a new application (tests make
// several in turn) gets them afresh.
constexpr const char* kInstalledProperty = "qvTranslationsInstalled";
constexpr const char* kLanguageProperty = "qvTranslationLanguage";

// The translator belongs to the application, which removes and deletes it at its end.
QTranslator* loadInto(QCoreApplication& application, const QString& name, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>(&application);
    // A failed load drops the translator here, before it was installed. After a successful one
    // release() leaves it to its parent, the application.
    if (!translator->load(QLocale(), name, QStringLiteral("_"), folder)) return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

}  // namespace

std::vector<std::string> QVTranslationFolders()
{
    std::vector<std::string> folders{QV_TRANSLATIONS_DIR};
    const std::string executable = NSBundle::mainBundle().executablePath();
    if (!executable.empty()) folders.push_back(splitLastPathComponent(executable).folder + "/translations");
    return folders;
}

void QVInstallTranslations()
{
    QVInstallTranslations(QVTranslationFolders());
}

void QVInstallTranslations(const std::vector<std::string>& folders)
{
    if (!NSApplicationLoad()) return;
    QCoreApplication& application = *QCoreApplication::instance();
    if (application.property(kInstalledProperty).toBool()) return;
    // Marked before any catalogue is looked for, so a run that finds none also counts as done and
    // is not repeated.
    application.setProperty(kInstalledProperty, true);
    (void)loadInto(application, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    for (const std::string& folder : folders)
        if (QTranslator* own = loadInto(application, QLatin1String(kCatalogue), QString::fromStdString(folder))) {
            // The first folder with a catalogue wins. Installed after qtbase, it is also asked
            // first, since Qt searches the newest translator first.
            application.setProperty(kLanguageProperty, own->language());
            break;
        }
    // Must follow the installs, or the title would stay in English.
    NSAlertPanelSetWindowTitle(QCoreApplication::translate("QVMainWindow", "Trash Editor").toStdString());
}

std::string QVLoadedLanguage()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // A property that was never set reads as an empty string.
    return application ? application->property(kLanguageProperty).toString().toStdString() : std::string();
}
