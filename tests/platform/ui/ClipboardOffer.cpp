// Test helper: another program on the display that owns the clipboard and offers one
// type of data, as a picture viewer or a browser would.
//   qv_clipboard_offer TYPE FILE
// Writes "ready" to descriptor 3 once it owns the clipboard, then serves it until it
// is ended.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    QGuiApplication application(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    auto* data = new QMimeData;  // the clipboard takes it over
    data->setData(QString::fromLatin1(argv[1]), file.readAll());
    QGuiApplication::clipboard()->setMimeData(data);
    QTimer::singleShot(0, [] {
        if (!QGuiApplication::clipboard()->ownsClipboard()) QCoreApplication::exit(1);
        (void)!::write(3, "ready\n", 6);
        ::close(3);
    });
    return QGuiApplication::exec();
}
