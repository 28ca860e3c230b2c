// The floor of the waits bench: the least a Qt 6 Widgets program does to show a
// window, one label in one window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("A bare Qt Widgets window with one label"));
    label.setWindowTitle(QStringLiteral("Bare label"));
    label.setMargin(24);
    label.show();
    return application.exec();
}
