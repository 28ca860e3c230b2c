#include "platform/ui/NSApplication.h"

#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSProcess.h"
#include "platform/foundation/StepTrace.h"
#include "platform/ui/NSApplication_p.h"

#include <QApplication>
#include <QEvent>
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
// long as the application.
struct ApplicationHolder {
    int argc = 1;
    std::string name;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
};

// The application made for panels shown outside the loop. Qt cannot be torn down
// from the process's exit handlers (its own globals are gone by then), so the holder
// itself is never destroyed: an NSApplicationScope ends the application, and one that
// no scope ended is left to the end of the process.
ApplicationHolder& preLoopHolder()
{
    static ApplicationHolder* holder = std::make_unique<ApplicationHolder>().release();
    return *holder;
}

// Notes the first paint of the main window for the step trace, then steps aside.
class FirstPaintTrace : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            traceStep("first-paint");
            watched->removeEventFilter(this);
        }
        return false;
    }
};

}  // namespace

QApplication& NSEnsureQApplication()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    ApplicationHolder& holder = preLoopHolder();
    holder.name = splitLastPathComponent(NSExecutablePath()).name;
    if (holder.name.empty()) holder.name = "application";
    holder.argv[0] = holder.name.data();
    holder.application = std::make_unique<QApplication>(holder.argc, holder.argv);
    return *holder.application;
}

bool NSApplicationLoad()
{
    (void)NSEnsureQApplication();
    return QCoreApplication::instance() != nullptr;
}

NSApplicationScope::~NSApplicationScope()
{
    preLoopHolder().application.reset();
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
    traceStep("application");
    if (!mainInterfaceLoader()) {
        (void)std::fprintf(stderr, "NSApplicationMain: the application names no main interface\n");
        return 1;
    }
    NSMainInterface interface = mainInterfaceLoader()();
    traceStep("interface");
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
    FirstPaintTrace firstPaint;
    if (interface.window) {
        interface.window->installEventFilter(&firstPaint);
        interface.window->show();
        traceStep("shown");
    }
    QTimer::singleShot(0, &guard, [&application] {
        if (NSApplicationDelegate* delegate = application.delegate())
            delegate->applicationDidFinishLaunching(NSNotification{"NSApplicationDidFinishLaunchingNotification"});
        traceStep("launched");
    });

    int status = qtApplication.exec();

    application.setDelegate(nullptr);
    interface.delegate.reset();
    interface.window.reset();
    qtApplication.setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    return status;
}
