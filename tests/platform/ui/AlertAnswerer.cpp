/*
 * Answers alerts from a 5 ms timer that fires in the event loop the modal box itself runs, so a
 * test can block in the alert call while its answers are played. Each box is recorded first and
 * then answered; a property set on it keeps later ticks from answering it twice.
 */
#include "platform/ui/AlertAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>

AlertAnswerer::AlertAnswerer(QStringList answers) : answers_(std::move(answers))
{
    connect(&timer_, &QTimer::timeout, this, &AlertAnswerer::poll);
    timer_.start(5);
}

void AlertAnswerer::poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->property("qvAnswered").toBool() || !box->isVisible()) return;
    box->setProperty("qvAnswered", true);

    SeenAlert alert{box->windowTitle(), box->text(), box->informativeText(), {}, {}, {}};
    if (auto* detail = box->findChild<QLabel*>(QStringLiteral("qv_alert_detail"))) alert.detailText = detail->text();
    auto* buttonBox = box->findChild<QDialogButtonBox*>();
    QList<QAbstractButton*> buttons = buttonBox ? buttonBox->buttons() : box->buttons();
    // Sorted by x, so the titles are recorded from left to right, whatever order the box lists
    // them in.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    for (QAbstractButton* button : buttons) alert.buttons << button->text();
    if (box->defaultButton()) alert.defaultButton = box->defaultButton()->text();
    seen_.push_back(alert);

    QString answer = answers_.isEmpty() ? QStringLiteral("<Return>") : answers_.takeFirst();
    if (answer == QLatin1String("<Return>")) {
        QTest::keyClick(box, Qt::Key_Return);
    } else if (answer == QLatin1String("<Escape>")) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else {
        for (QAbstractButton* button : buttons)
            if (button->text() == answer) return button->click();
        // No button has the planned title, so Return is sent rather than leaving the test blocked
        // in the alert.
        QTest::keyClick(box, Qt::Key_Return);
    }
}
