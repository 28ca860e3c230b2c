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
    int argc = 0;
    char** argv = nullptr;
    std::string name;
    char* defaultArgv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
};

ApplicationHolder& holder()
{
    static ApplicationHolder instance;
    return instance;
}

}  // namespace

QApplication& NSEnsureQApplication(int* argc, char** argv)
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    ApplicationHolder& h = holder();
    if (argc && argv && *argc > 0) {
        h.argc = *argc;
        h.argv = argv;
    } else {
        h.name = splitLastPathComponent(NSExecutablePath()).name;
        if (h.name.empty()) h.name = "application";
        h.defaultArgv[0] = h.name.data();
        h.argc = 1;
        h.argv = h.defaultArgv;
    }
    h.application = std::make_unique<QApplication>(h.argc, h.argv);
    return *h.application;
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
    QApplication& qtApplication = NSEnsureQApplication(&argc, argv);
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
