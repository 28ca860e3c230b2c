// The Dock stand-in: shows the Trash, read from its icon cache or its resource folder,
// full or empty as the user's freedesktop Trash is.

#include "dock/DockIconCache.h"
#include "dock/DockMenu.h"
#include "dock/DockPictureLoading.h"
#include "dock/DockSignals.h"
#include "dock/DockTranslations.h"
#include "dock/SessionRequest.h"
#include "dock/DockWindow.h"
#include "dock/TrashWatcher.h"
#include "platform/foundation/StepTrace.h"

#include "platform/foundation/NSProcess.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <unistd.h>

namespace {

// Test hook: with this variable set, SIGUSR1 saves the window's own rendering as a PNG
// file at the path it names. Nothing on screen changes.
constexpr const char* kGrabPathVariable = "QV_DOCK_GRAB";

void saveGrab(DockWindow& window, const QString& path)
{
    const QString temporary = path + ".part";
    if (window.grab().toImage().save(temporary, "PNG")) {
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::remove(temporary);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    traceStep("main");
    installImmediateExitOnSIGTERM();
    // The pictures come from files alone, so they are read while Qt starts; the
    // resources sit beside the bundle's MacOS folder.
    const std::filesystem::path contents = std::filesystem::path(NSExecutablePath()).parent_path().parent_path();
    const std::string resources = (contents / "Resources").string();
    std::future<DockPictureLoad> loading = std::async(std::launch::async, [resources] {
        return loadDockPictures(resources, kDockVarFolders, ::geteuid());
    });
    QApplication application(argc, argv);
    (void)installDockTranslations(application, dockTranslationFolders(contents.string()));
    traceStep("application");
    DockPictureLoad load = loading.get();
    traceStep(load.fromCache ? "pictures-from-cache" : "pictures-from-resources");
    (void)std::fprintf(stderr, "%s\n", load.logLine.c_str());
    (void)std::fflush(stderr);

    DockWindow window(load.pictures);
    load.pictures = {};  // the window keeps its own copies
    TrashWatcher trash(TrashWatcher::userTrashFilesFolder());
    window.setTrashFull(trash.isFull());
    QObject::connect(&trash, &TrashWatcher::fullChanged, &window, &DockWindow::setTrashFull);

    const QString grabPath = qEnvironmentVariable(kGrabPathVariable);
    std::unique_ptr<UserSignalNotifier> grabRequests;
    if (!grabPath.isEmpty()) {
        grabRequests = std::make_unique<UserSignalNotifier>();
        QObject::connect(grabRequests.get(), &UserSignalNotifier::raised, &window,
                         [&window, grabPath] { saveGrab(window, grabPath); });
    }

    // The session that runs the Dock names its request FIFO; outside one, the editor
    // installed beside the Dock, at a path fixed when the Dock was built. The menu is
    // made at the first right click, so that it costs the start nothing.
    const DockEditorRoute route{qgetenv(kSessionRequestsVariable).toStdString(), QV_INSTALLED_EDITOR};
    std::unique_ptr<DockMenu> menu;
    QObject::connect(&window, &QWidget::customContextMenuRequested, &window, [&](const QPoint& at) {
        if (!menu) menu = std::make_unique<DockMenu>(route, &window);
        menu->popup(window.mapToGlobal(at));
    });

    window.placeAtBottomOfScreen();
    window.showAsDock();
    traceStep("shown");
    return application.exec();
}
