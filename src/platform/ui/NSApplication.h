#pragma once
// The application loop and its delegate. The loop loads the main interface, which the
// application names once before starting it, runs on the main thread and hands the
// delegate its launch and its last-window question.

#include <functional>
#include <memory>
#include <string>

class NSApplication;
class QWidget;

// A notification handed to the delegate; nothing in it is needed by this system.
struct NSNotification {
    std::string name;
};

// The application delegate's interface; every operation is optional.
class NSApplicationDelegate {
public:
    virtual ~NSApplicationDelegate() = default;
    // Called once, from inside the running loop, after the main window is shown.
    virtual void applicationDidFinishLaunching(const NSNotification& notification) { (void)notification; }
    // Asked when the last window has closed; true ends the loop.
    virtual bool applicationShouldTerminateAfterLastWindowClosed(NSApplication& sender)
    {
        (void)sender;
        return false;
    }
};

class NSApplication {
public:
    static NSApplication& sharedApplication();

    // Not owned: whoever loaded the interface keeps the delegate alive while it is set.
    NSApplicationDelegate* delegate() const { return delegate_; }
    void setDelegate(NSApplicationDelegate* delegate) { delegate_ = delegate; }
    // Ends the running loop after the current event.
    void terminate();

private:
    NSApplicationDelegate* delegate_ = nullptr;
};

// What loading the main interface gives: the main window (owned, shown by the loop)
// and the delegate made and connected with it.
struct NSMainInterface {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<NSApplicationDelegate> delegate;
};
using NSMainInterfaceLoader = std::function<NSMainInterface()>;

// Names the application's main interface for NSApplicationMain. Set once, before the
// loop starts.
void NSApplicationSetMainInterface(NSMainInterfaceLoader loader);

// Runs the application: makes the application object unless an alert already did,
// loads the main interface, makes its delegate the application's delegate, shows the
// window, calls applicationDidFinishLaunching once and runs until the delegate agrees
// to end after the last window closed (or terminate is called). Returns the loop's
// exit status; 1 without a main interface. The window and the delegate are destroyed
// before it returns, the delegate first.
int NSApplicationMain(int argc, char** argv);

// Makes the application object, as an alert shown before the loop would, unless there
// is one; true once it exists. What needs it before the loop (translators) calls this.
bool NSApplicationLoad();

// The scope of an entry point: the application that a panel shown before any loop
// had to make ends with it. Leaving the process with exit() skips it on purpose.
class NSApplicationScope {
public:
    NSApplicationScope() = default;
    NSApplicationScope(const NSApplicationScope&) = delete;
    NSApplicationScope& operator=(const NSApplicationScope&) = delete;
    ~NSApplicationScope();
};
