#include "platform/ui/NSAlertPanel.h"

#include "platform/ui/AlertAnswerer.h"

#include <gtest/gtest.h>

namespace {

struct AlertCase {
    const char* name;
    std::optional<std::string> defaultButton, alternateButton, otherButton;
    const char* answer;
    int expected;
};

class NSAlertPanelTest : public ::testing::TestWithParam<AlertCase> {};

TEST_P(NSAlertPanelTest, ReturnsTheValueOfThePressedButton)
{
    const AlertCase& c = GetParam();
    AlertAnswerer answerer({QString::fromUtf8(c.answer)});
    int result = NSRunAlertPanel("Title", "Message", c.defaultButton, c.alternateButton, c.otherButton);
    EXPECT_EQ(result, c.expected);
    ASSERT_EQ(answerer.seen().size(), 1u);
}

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
    EXPECT_EQ(alert.title, "A <b>title</b>");
    EXPECT_EQ(alert.text, "A <b>title</b>");
    EXPECT_EQ(alert.informativeText, "100% %@ <i>text</i>");
    EXPECT_EQ(alert.defaultButton, "Go && see");
    EXPECT_EQ(alert.buttons.size(), 2);
}

}  // namespace
