/*
 * Gives Qt a factory that makes the accessible interface of a well on request; the interface reads
 * the editable flag from the widget at each query, so nothing needs to be kept in step.
 */
#include "platform/ui/NSImageViewAccessibility.h"

#include "platform/ui/NSImageView.h"

#include <QAccessibleWidget>

#include <memory>

namespace {

class NSImageViewAccessible : public QAccessibleWidget {
public:
    explicit NSImageViewAccessible(NSImageView* well) : QAccessibleWidget(well, QAccessible::Graphic) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // An editable well takes the keyboard focus and a picture from the user.
        state.editable = well()->isEditable();
        return state;
    }

private:
    NSImageView* well() const { return static_cast<NSImageView*>(widget()); }
};

QAccessibleInterface* wellFactory(const QString& className, QObject* object)
{
    // Null tells Qt to try elsewhere. The name and widget checks come first because the cast below
    // is unchecked.
    if (className != QLatin1String("NSImageView") || !object || !object->isWidgetType()) return nullptr;
    return std::make_unique<NSImageViewAccessible>(static_cast<NSImageView*>(object)).release();  // Qt owns it
}

}  // namespace

void NSImageViewInstallAccessibility()
{
    // The static's initialiser runs once, so the factory is registered a single time however many
    // wells are made.
    static const bool installed = [] {
        QAccessible::installFactory(wellFactory);
        return true;
    }();
    (void)installed;
}
