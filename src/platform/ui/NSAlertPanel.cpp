#include "platform/ui/NSAlertPanel.h"

#include "platform/ui/NSApplication_p.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

// A literal "&" in a title must not become a mnemonic marker.
QString buttonText(const std::string& title)
{
    return QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The detail goes in a line of its own between the message and the buttons. Qt's
// own detailed text would bring a "Show Details..." button, which the alert must not
// have. The box lays itself out afresh whenever one of its texts changes, so this
// runs last, once every text and button is set.
void addDetail(QMessageBox& box, const std::string& detail)
{
    auto label = std::make_unique<QLabel>(QString::fromStdString(detail));
    label->setObjectName(QStringLiteral("qv_alert_detail"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    auto* buttons = box.findChild<QDialogButtonBox*>(QStringLiteral("qt_msgbox_buttonbox"));
    const int informativeAt = grid && informative ? grid->indexOf(informative) : -1;
    const int buttonsAt = grid && buttons ? grid->indexOf(buttons) : -1;
    if (informativeAt < 0 || buttonsAt < 0) {
        box.layout()->addWidget(label.release());  // the box owns what its layout holds
        return;
    }
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(informativeAt, &row, &column, &rowSpan, &columnSpan);
    const int textColumn = column;
    grid->getItemPosition(buttonsAt, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(buttons);
    grid->addWidget(label.release(), row, textColumn, 1, 1);  // the box owns what its layout holds
    grid->addWidget(buttons, row + 1, column, rowSpan, columnSpan);
}

QString& alertWindowTitle()
{
    static QString title;
    return title;
}

bool isCancel(const QPushButton* button)
{
    return button && (button->text() == QLatin1String("Cancel") ||
                      button->text() == QCoreApplication::translate("NSAlertPanel", "Cancel"));
}

}  // namespace

void NSAlertPanelSetWindowTitle(const std::string& title)
{
    alertWindowTitle() = QString::fromStdString(title);
}

int NSRunAlertPanel(const std::string& title, const std::string& message,
                    const std::optional<std::string>& defaultButton,
                    const std::optional<std::string>& alternateButton,
                    const std::optional<std::string>& otherButton)
{
    return NSRunAlertPanelWithDetail(title, message, std::string(), defaultButton, alternateButton, otherButton);
}

int NSRunAlertPanelWithDetail(const std::string& title, const std::string& message, const std::string& detail,
                              const std::optional<std::string>& defaultButton,
                              const std::optional<std::string>& alternateButton,
                              const std::optional<std::string>& otherButton)
{
    NSEnsureQApplication();
    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(alertWindowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : alertWindowTitle());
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
        if (isCancel(button)) box.setEscapeButton(button);
    if (!other && !alternate) box.setEscapeButton(defaultOne);
    if (!detail.empty()) addDetail(box, detail);

    box.exec();
    QAbstractButton* pressed = box.clickedButton();
    if (pressed == other && other) return NSAlertOtherReturn;
    if (pressed == alternate && alternate) return NSAlertAlternateReturn;
    return NSAlertDefaultReturn;
}
