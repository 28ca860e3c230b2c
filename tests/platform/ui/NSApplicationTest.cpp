/*
 * Runs an application from start to end inside the test process, with a delegate that closes its
 * own window. runWith installs a factory for window and delegate, and NSApplicationMain runs until
 * the closed window leads to the question whether to terminate. The results go to a Record owned
 * by the test, which can still be read once the delegate is destroyed.
 */
#include "platform/ui/NSApplication.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Record {
    int launches = 0;
    int questions = 0;
    bool windowShownAtLaunch = false;
    bool delegateGone = false;
};

class ClosingDelegate : public NSApplicationDelegate {
public:
    ClosingDelegate(Record& record, QWidget* window, bool agree) : record_(record), window_(window), agree_(agree) {}
    ~ClosingDelegate() override { record_.delegateGone = true; }
    void applicationDidFinishLaunching(const NSNotification&) override
    {
        ++record_.launches;
        record_.windowShownAtLaunch = window_->isVisible();
        // Queued, not called directly, so the window closes after this callback has returned to
        // the event loop.
        QTimer::singleShot(0, window_, &QWidget::close);
    }
    bool applicationShouldTerminateAfterLastWindowClosed(NSApplication&) override
    {
        ++record_.questions;
        return agree_;
    }

private:
    Record& record_;
    QWidget* window_;
    bool agree_;
};

int runWith(Record& record, bool agree)
{
    NSApplicationSetMainInterface([&record, agree] {
        auto window = std::make_unique<QWidget>();
        auto delegate = std::make_unique<ClosingDelegate>(record, window.get(), agree);
        // Moving the unique_ptr leaves the widget at its address, so the delegate's raw pointer
        // still points to it.
        return NSMainInterface{std::move(window), std::move(delegate)};
    });
    char name[] = "ui_tests";
    char* argv[] = {name, nullptr};
    return NSApplicationMain(1, argv);
}

TEST(NSApplicationTest, LaunchesOnceAndEndsWhenTheDelegateAgreesAfterTheLastWindow)
{
    Record record;
    EXPECT_EQ(runWith(record, true), 0);
    EXPECT_EQ(record.launches, 1);
    EXPECT_TRUE(record.windowShownAtLaunch);
    EXPECT_EQ(record.questions, 1);
    EXPECT_TRUE(record.delegateGone);
    EXPECT_EQ(NSApplication::sharedApplication().delegate(), nullptr);
}

TEST(NSApplicationTest, WithoutAMainInterfaceItFails)
{
    NSApplicationSetMainInterface(nullptr);
    char name[] = "ui_tests";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(NSApplicationMain(1, argv), 1);
}

}  // namespace
