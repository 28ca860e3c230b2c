#include "platform/ui/NSAlertPanel.h"

#include "platform/ui/NSApplication_p.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A literal "&" in a title must not become a mnemonic marker.
QString buttonText(const std::string& title)
{
    return QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

int NSRunAlertPanel(const std::string& title, const std::string& message,
                    const std::optional<std::string>& defaultButton,
                    const std::optional<std::string>& alternateButton,
                    const std::optional<std::string>& otherButton)
{
    NSEnsureQApplication();
    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QString::fromStdString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(title));
    box.setInformativeText(QString::fromStdString(message));
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);

    // Added right to left, so the default button ends up on the right.
    QPushButton* other = otherButton ? box.addButton(buttonText(*otherButton), QMessageBox::ActionRole) : nullptr;
    QPushButton* alternate =
        alternateButton ? box.addButton(buttonText(*alternateButton), QMessageBox::ActionRole) : nullptr;
    QPushButton* defaultOne = box.addButton(buttonText(defaultButton.value_or("OK")), QMessageBox::ActionRole);
    box.setDefaultButton(defaultOne);
    for (QPushButton* button : {other, alternate, defaultOne})
        if (button && button->text() == QLatin1String("Cancel")) box.setEscapeButton(button);
    if (!other && !alternate) box.setEscapeButton(defaultOne);

    box.exec();
    QAbstractButton* pressed = box.clickedButton();
    if (pressed == other && other) return NSAlertOtherReturn;
    if (pressed == alternate && alternate) return NSAlertAlternateReturn;
    return NSAlertDefaultReturn;
}
