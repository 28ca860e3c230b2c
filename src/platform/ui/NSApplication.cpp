#include "platform/ui/NSApplication.h"

#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSProcess.h"
#include "platform/ui/NSApplication_p.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

NSMainInterfaceLoader& mainInterfaceLoader()
{
    static NSMainInterfaceLoader loader;
    return loader;
}

// Qt keeps references to the count and the list it was made with, so both live as
// long as the process.
struct ApplicationHolder {
    int argc = 1;
    std::string name;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
};

}  // namespace

QApplication& NSEnsureQApplication()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static ApplicationHolder holder;
    holder.name = splitLastPathComponent(NSExecutablePath()).name;
    if (holder.name.empty()) holder.name = "application";
    holder.argv[0] = holder.name.data();
    holder.application = std::make_unique<QApplication>(holder.argc, holder.argv);
    return *holder.application;
}

NSApplication& NSApplication::sharedApplication()
{
    static NSApplication application;
    return application;
}

void NSApplication::terminate()
{
    QCoreApplication::quit();
}

void NSApplicationSetMainInterface(NSMainInterfaceLoader loader)
{
    mainInterfaceLoader() = std::move(loader);
}

int NSApplicationMain(int argc, char** argv)
{
    // Made here rather than kept for the whole process: when the display goes away Qt
    // calls exit() from inside the loop, and a static application object would then
    // be destroyed under its own running windows.
    std::unique_ptr<QApplication> ownApplication;
    if (!QCoreApplication::instance()) ownApplication = std::make_unique<QApplication>(argc, argv);
    QApplication& qtApplication = NSEnsureQApplication();
    if (!mainInterfaceLoader()) {
        std::fprintf(stderr, "NSApplicationMain: the application names no main interface\n");
        return 1;
    }
    NSMainInterface interface = mainInterfaceLoader()();
    NSApplication& application = NSApplication::sharedApplication();
    application.setDelegate(interface.delegate.get());

    // The delegate, not Qt, decides whether closing the last window ends the loop.
    bool quitOnLastWindowClosed = qtApplication.quitOnLastWindowClosed();
    qtApplication.setQuitOnLastWindowClosed(false);
    QObject guard;
    QObject::connect(&qtApplication, &QGuiApplication::lastWindowClosed, &guard, [&application] {
        NSApplicationDelegate* delegate = application.delegate();
        if (delegate && delegate->applicationShouldTerminateAfterLastWindowClosed(application)) application.terminate();
    });
    if (interface.window) interface.window->show();
    QTimer::singleShot(0, &guard, [&application] {
        if (NSApplicationDelegate* delegate = application.delegate())
            delegate->applicationDidFinishLaunching(NSNotification{"NSApplicationDidFinishLaunchingNotification"});
    });

    int status = qtApplication.exec();

    application.setDelegate(nullptr);
    interface.delegate.reset();
    interface.window.reset();
    qtApplication.setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    return status;
}
