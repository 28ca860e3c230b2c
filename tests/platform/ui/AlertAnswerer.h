#pragma once
// Answers the modal alerts of a test, one after another, and records what each one
// said. An answer is a button title, "<Return>" or "<Escape>". An alert beyond the
// planned answers is recorded and closed with its default button, so a faulty test
// fails instead of hanging.

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <vector>

struct SeenAlert {
    QString title;
    QString text;
    QString informativeText;
    QString detailText;   // the line naming the cause, when the alert has one
    QStringList buttons;  // in the order they are shown
    QString defaultButton;
};

class AlertAnswerer : public QObject {
public:
    explicit AlertAnswerer(QStringList answers = {});
    const std::vector<SeenAlert>& seen() const { return seen_; }

private:
    void poll();

    QStringList answers_;
    std::vector<SeenAlert> seen_;
    QTimer timer_;
};
