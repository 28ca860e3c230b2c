#include "app/WindowTestSupport.h"

#include "platform/ui/UITestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

OpenDialogAnswerer::OpenDialogAnswerer(QStringList answers) : answers_(std::move(answers))
{
    connect(&timer_, &QTimer::timeout, this, &OpenDialogAnswerer::poll);
    timer_.start(5);
}

void OpenDialogAnswerer::poll()
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->property("qvAnswered").toBool() || !dialog->isVisible()) return;
    dialog->setProperty("qvAnswered", true);
    seen_.push_back({dialog->windowTitle(), dialog->directory().absolutePath(), dialog->nameFilters(),
                     dialog->testOption(QFileDialog::DontUseNativeDialog)});

    const QString answer = answers_.isEmpty() ? QStringLiteral("<Escape>") : answers_.takeFirst();
    if (answer == QLatin1String("<Escape>")) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
    }
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) {
        dialog->reject();
        return;
    }
    dialog->activateWindow();
    (void)QTest::qWaitForWindowActive(dialog);
    name->setFocus();
    // At a typing pace: the dialog follows the path as it is typed, and keys sent all
    // at once outrun its listing of the folders on the way.
    QTest::keyClicks(name, answer, Qt::NoModifier, 10);
    // Return once the dialog has caught up with the typing, as a user would see it has.
    (void)QTest::qWaitFor([&] { return dialog->selectedFiles() == QStringList{answer}; }, 5000);
    QTest::keyClick(name, Qt::Key_Return);
}

std::string writePicture(const std::string& path, std::size_t width, std::size_t height, std::uint8_t seed)
{
    auto picture = patternImage(width, height, seed);
    auto png = picture->representations().front()->representationUsingType(NSPNGFileType);
    EXPECT_TRUE(png && png->writeToFile(path, true)) << path;
    return path;
}

void WindowTest::SetUp()
{
    interface_ = QVLoadMainWindow();
    interface_.window->show();
    // As the launch does, so that the window's shortcuts answer.
    interface_.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(interface_.window.get()));
}

void WindowTest::TearDown()
{
    interface_ = {};
}

NSImageView* WindowTest::well(const char* name) const
{
    return window()->findChild<NSImageView*>(name);
}

QString WindowTest::text(const char* label) const
{
    auto* found = window()->findChild<QLabel*>(label);
    return found ? found->text() : QStringLiteral("<no %1>").arg(QLatin1String(label));
}

QString WindowTest::status() const
{
    auto* main = qobject_cast<QMainWindow*>(window());
    return main ? main->statusBar()->currentMessage() : QString();
}
