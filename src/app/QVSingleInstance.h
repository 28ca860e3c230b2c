#pragma once
// One editor of a kind on the user's session bus. The first start owns the kind's
// well-known name and answers the freedesktop Application interface there; a later
// start asks it to Activate (show its window, unminimised, raised and focused) and
// ends. Without a session bus every start runs on its own (and none starts a bus).

#include <QObject>
#include <QString>
#include <memory>

class QApplication;

class QVSingleInstance : public QObject {
    Q_OBJECT
public:
    // Makes the application object from the arguments (they must outlive it), then
    // takes `busName` ("org.trasheditor.TrashEditor"; its object path follows it) or
    // asks its owner to show itself.
    QVSingleInstance(const QString& busName, int& argc, char** argv);
    ~QVSingleInstance() override;

    // True when another editor of this kind runs and was asked to show itself: this
    // start has nothing more to do.
    bool handedOver() const { return handedOver_; }

    // Shows the main window as the Activate method does.
    static void showMainWindow();

private:
    std::unique_ptr<QApplication> application_;
    bool handedOver_ = false;
};
