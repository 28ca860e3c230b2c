#pragma once
// The Dock's signals: SIGTERM ends it at once with status 0; SIGUSR1, only when a test
// asks for it, reaches the event loop through a pipe.

#include <QObject>
#include <QSocketNotifier>

// Installs a SIGTERM handler that calls _exit(0): nothing is saved at exit, and a
// handler may call nothing else safely.
void installImmediateExitOnSIGTERM();

// Turns each SIGUSR1 into the signal `raised` on the main thread. One at a time.
class UserSignalNotifier : public QObject {
    Q_OBJECT
public:
    explicit UserSignalNotifier(QObject* parent = nullptr);
    ~UserSignalNotifier() override;
    bool isValid() const { return notifier_ != nullptr; }

signals:
    void raised();

private:
    void drain();
    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;  // a child of this object
};
