/*
 * Runs real modal alerts through the alert panel's functions and checks the button value returned
 * and the texts shown. A panel call blocks until its alert closes, so whatever answers it, an
 * AlertAnswerer or a zero-delay timer, must be in place before the call and does its work while
 * the alert is up. The answerer's record is read once the call has returned. The window title and
 * the installed translator outlive a single alert, so the tests that change them put them back.
 */
#include "platform/ui/NSAlertPanel.h"

#include "platform/ui/AlertAnswerer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <string_view>

#include <gtest/gtest.h>

namespace {

struct AlertCase {
    const char* name;
    // nullopt means the caller gave no title. For the default button the panel still shows "OK";
    // the other two are left out.
    std::optional<std::string> defaultButton, alternateButton, otherButton;
    const char* answer;
    int expected;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const AlertCase& c, std::ostream* out) { *out << c.name; }

// The one text of the alert panel itself, in German.
class GermanCancel : public QTranslator {
public:
    // A QTranslator with no file loaded reports itself empty, and installTranslator() would then
    // return false without announcing a language change.
    bool isEmpty() const override { return false; }
    // A null QString tells Qt that this translator has no entry, so the lookup goes on and at last
    // falls back to the source text. The views compare contents, since the pointers need not
    // match.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return std::string_view(context) == "NSAlertPanel" && std::string_view(source) == "Cancel"
                   ? QStringLiteral("Abbrechen")
                   : QString();
    }
};

class NSAlertPanelTest : public ::testing::TestWithParam<AlertCase> {};

TEST_P(NSAlertPanelTest, ReturnsTheValueOfThePressedButton)
{
    const AlertCase& c = GetParam();
    AlertAnswerer answerer({QString::fromUtf8(c.answer)});
    int result = NSRunAlertPanel("Title", "Message", c.defaultButton, c.alternateButton, c.otherButton);
    EXPECT_EQ(result, c.expected);
    // Exactly one alert: the answerer also records and closes unplanned ones, so a second alert
    // would show up here.
    ASSERT_EQ(answerer.seen().size(), 1u);
}

// The default button returns 1, the alternate 0 and the other -1, so "Discard" in third place
// gives -1. Escape goes by title and not by position: "Cancel" gives 0 as the alternate but 1 as
// the default. With a single button, Escape presses that one whatever its title.
const AlertCase kCases[] = {
    {"DefaultPressed", "OK", std::nullopt, std::nullopt, "OK", 1},
    {"ReturnPressesDefault", "Cancel", "Continue", std::nullopt, "<Return>", 1},
    {"AlternatePressed", "Cancel", "Continue", std::nullopt, "Continue", 0},
    {"OtherPressed", "Save", "Cancel", "Discard", "Discard", -1},
    {"EscapePressesCancelAsAlternate", "Save", "Cancel", std::nullopt, "<Escape>", 0},
    {"EscapePressesCancelAsDefault", "Cancel", "Continue", std::nullopt, "<Escape>", 1},
    {"EscapePressesTheOnlyButton", "OK", std::nullopt, std::nullopt, "<Escape>", 1},
    {"NoDefaultTitleGivesOK", std::nullopt, std::nullopt, std::nullopt, "OK", 1},
};
INSTANTIATE_TEST_SUITE_P(Buttons, NSAlertPanelTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NSAlertPanelTextTest, ShowsTitleMessageAndButtonsAsPlainText)
{
    AlertAnswerer answerer({"<Return>"});
    int result = NSRunAlertPanel("A <b>title</b>", "100% %@ <i>text</i>", "Go & see", "Stay");
    EXPECT_EQ(result, 1);
    ASSERT_EQ(answerer.seen().size(), 1u);
    const SeenAlert& alert = answerer.seen()[0];
    EXPECT_EQ(alert.text, "A <b>title</b>");
    EXPECT_EQ(alert.informativeText, "100% %@ <i>text</i>");
    // Qt reads a single ampersand in a button title as the mnemonic mark. The panel has to double
    // it for "Go & see" to appear as written, and the record holds the doubled form.
    EXPECT_EQ(alert.defaultButton, "Go && see");
    EXPECT_EQ(alert.buttons.size(), 2);
}

// The detail adds a line under the message and nothing else: the same title, message,
// buttons and default button as without it, and no button to show it.
TEST(NSAlertPanelTextTest, ADetailIsALineOfPlainTextBetweenTheMessageAndTheButtons)
{
    // The timer fires inside the alert's own event loop. A failed ASSERT in the lambda leaves only
    // the lambda, so this flag proves that the checks ran to their end.
    bool checked = false;
    QTimer::singleShot(0, [&checked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        auto* message = box->findChild<QLabel*>("qt_msgbox_informativelabel");
        auto* detail = box->findChild<QLabel*>("qv_alert_detail");
        auto* buttons = box->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(message && detail && buttons);
        EXPECT_TRUE(detail->isVisible());
        EXPECT_EQ(detail->textFormat(), Qt::PlainText);
        EXPECT_GT(detail->y(), message->y());
        // The + 1 lets the two touch: a detail ending at 70 passes with the buttons at 70, but not
        // with them at 69.
        EXPECT_LT(detail->y() + detail->height(), buttons->y() + 1);
        checked = true;
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(NSRunAlertPanelWithDetail("Error", "Failed.", "Could not write <b>x</b>: 100%", "OK", "Cancel"), 1);
    EXPECT_TRUE(checked);

    // The empty detail must leave the rest of the alert unchanged, so both passes share the same
    // expectations.
    for (const std::string detail : {"the cause", ""}) {
        AlertAnswerer answerer({"<Return>"});
        EXPECT_EQ(NSRunAlertPanelWithDetail("Error", "Failed.", detail, "OK", "Cancel"), 1);
        ASSERT_EQ(answerer.seen().size(), 1u);
        const SeenAlert& alert = answerer.seen()[0];
        EXPECT_EQ(alert.detailText.toStdString(), detail);
        EXPECT_EQ(alert.text, "Error");
        EXPECT_EQ(alert.informativeText, "Failed.");
        // This is the order on screen: the default button is passed first but stands last.
        EXPECT_EQ(alert.buttons, QStringList({"Cancel", "OK"}));
        EXPECT_EQ(alert.defaultButton, "OK");
    }
}

// The title is the heading; the window is named after the application, so that no
// alert says its title twice.
TEST(NSAlertPanelTextTest, TheWindowCarriesTheApplicationsNameAndTheTitleIsTheHeading)
{
    const std::string name = "Alert Test Application";
    // The pass without a name has to come first, because a title once set stays in force for later
    // alerts.
    for (const std::optional<std::string>& set : {std::optional<std::string>(), std::optional<std::string>(name)}) {
        if (set) NSAlertPanelSetWindowTitle(*set);
        AlertAnswerer answerer({"<Return>"});
        NSRunAlertPanel("Error", "Failed.", "OK");
        ASSERT_EQ(answerer.seen().size(), 1u);
        const SeenAlert& alert = answerer.seen()[0];
        EXPECT_EQ(alert.text, "Error");
        EXPECT_EQ(alert.title, set ? QString::fromStdString(name) : QGuiApplication::applicationDisplayName());
        EXPECT_NE(alert.title, alert.text);
    }
    // Clears the title, so that tests run after this one again get the application's display name.
    NSAlertPanelSetWindowTitle({});
}

// Escape answers a Cancel button in the application's language too.
TEST(NSAlertPanelTextTest, EscapePressesATranslatedCancel)
{
    GermanCancel translator;
    QCoreApplication::installTranslator(&translator);
    AlertAnswerer answerer({"<Escape>"});
    // The caller passes a title that is already translated. The result 0 shows that Escape found
    // the alternate button through the panel's own translation of "Cancel", and not the default,
    // which would give 1.
    const int answer = NSRunAlertPanel("Sure?", "Really.", "Weiter", "Abbrechen");
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(answer, 0);
}

}  // namespace
