#include "app/QVSingleInstance.h"

#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QMainWindow>
#include <QVariantMap>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

// org.freedesktop.Application: every way in only shows the window; the editor opens
// no files and has no actions.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

public slots:
    void Activate(const QVariantMap&) { QVSingleInstance::showMainWindow(); }
    void Open(const QStringList&, const QVariantMap&) { QVSingleInstance::showMainWindow(); }
    void ActivateAction(const QString&, const QVariantList&, const QVariantMap&) { QVSingleInstance::showMainWindow(); }
};

QString objectPathOf(const QString& busName)
{
    return "/" + QString(busName).replace('.', '/');
}

// Asks the owner of `busName` to show itself; false when nobody answered.
bool askToActivate(QDBusConnection& bus, const QString& busName)
{
    QDBusMessage call = QDBusMessage::createMethodCall(busName, objectPathOf(busName), "org.freedesktop.Application",
                                                       "Activate");
    call << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    (void)std::fprintf(stderr, "trash-editor: the running editor did not answer: %s\n",
                       qPrintable(reply.errorMessage()));
    return false;
}

// True when the session has a bus to reach: asking for one without would make the bus
// library start one (autolaunch), which would outlive the editor.
bool sessionBusIsThere()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address != "disabled:";
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime) + "/bus").exists();
}

}  // namespace

QVSingleInstance::QVSingleInstance(const QString& busName, int& argc, char** argv)
{
    if (!QCoreApplication::instance()) application_ = std::make_unique<QApplication>(argc, argv);
    if (!sessionBusIsThere()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The object first, so that a start racing this one finds it behind the name. The
    // adaptor belongs to this object, its parent.
    (void)std::make_unique<ApplicationAdaptor>(this).release();
    bus.registerObject(objectPathOf(busName), this);
    QDBusConnectionInterface* daemon = bus.interface();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto reply = daemon->registerService(busName, QDBusConnectionInterface::DontQueueService,
                                                   QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceRegistered) return;
        // Taken: the owner shows itself, unless it went away meanwhile.
        if (askToActivate(bus, busName)) {
            handedOver_ = true;
            return;
        }
    }
}

QVSingleInstance::~QVSingleInstance() = default;

void QVSingleInstance::showMainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QMainWindow*>(window)) continue;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }
    // An open alert keeps the focus above its window.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

#include "QVSingleInstance.moc"
