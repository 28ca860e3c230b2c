// What every alert of the editor says, box by box: the heading is not the window's
// title, each box writes its sizes one way, a size is never broken over two lines,
// and the refused direct start names its cause and the menu entries to use instead.
// Each box is also shown, and a picture of it kept.
#include "app/QVAlertTexts.h"
#include "app/QVTranslations.h"

#include "platform/ui/NSAlertPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>

namespace {

using QVAlertTexts::text;

// The strings are finished texts, in whatever language is in force when alertBoxes() builds them;
// a translator installed or removed later does not change them.
struct AlertBox {
    const char* name;
    std::string title, message, detail;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name of a case instead
// of the object's raw bytes.
void PrintTo(const AlertBox& box, std::ostream* out) { *out << box.name; }

// The order matters: the German test takes entry 0 as the wrong sizes and entry 5 as the refused
// start without an agent, so a new box belongs at the end. Names must be unique and hold only
// letters, digits or underscores, since they become test names and picture file names. For the
// parameterised test this runs while GoogleTest registers its cases, before any SetUp.
std::vector<AlertBox> alertBoxes()
{
    using namespace QVAlertTexts;
    const std::string dock = "/System/Library/CoreServices/Dock.app/Contents/Resources";
    return {
        {"InputErrorWrongSizes", text(kInputErrorTitle), text(kInputErrorMessage),
         inputErrorDetail(QVPixelSize{300, 200}, QVPixelSize{128, 128})},
        {"InputErrorEmptyWell", text(kInputErrorTitle), text(kInputErrorMessage),
         inputErrorDetail(std::nullopt, QVPixelSize{256, 256})},
        {"InputErrorBothFit", text(kInputErrorTitle), text(kInputErrorMessage),
         inputErrorDetail(QVPixelSize{256, 256}, QVPixelSize{256, 256})},
        {"OverwriteErrorNoSet", text(kOverwriteErrorTitle), text(kOverwriteErrorMessage),
         unreadFoldersDetail(
             {{"/Users/Shared/.dock_trash_backup", FolderProblem::noSet}, {dock, FolderProblem::missing}})},
        {"OverwriteErrorWrite", text(kOverwriteErrorTitle), text(kOverwriteErrorMessage),
         writeFailureDetail(dock + "/trashfull@2x.png", EACCES)},
        {"RefusedStartNoAgent", text(kNoAdminTitle), text(kNoAdminMessage),
         rightsRefusedDetail(RightsRefusal::noAgent)},
        {"RefusedStartNoService", text(kNoAdminTitle), text(kNoAdminMessage),
         rightsRefusedDetail(RightsRefusal::noService)},
        {"BackupQuestion", text(kBackupQuestionTitle), text(kBackupQuestionMessage), {}},
        {"ThemeChanged", text(kThemeChangedTitle), themeChangedMessage("Adwaita"), {}},
    };
}

// Every size in `text`, and how it is written: "x", " × " or "\u00A0×\u00A0".
std::set<QString> sizeSpellings(const QString& text)
{
    // Only the separator is captured, not the digits, so "300x200" and "256x256" together give the
    // one entry "x". A text with both "256x256" and "256 × 256" gives two entries, and a text
    // without a size gives none.
    std::set<QString> spellings;
    static const QRegularExpression size(QStringLiteral("\\d+(x|\\s?×\\s?)\\d+"));
    for (const QRegularExpressionMatch& match : size.globalMatch(text)) spellings.insert(match.captured(1));
    return spellings;
}

class AlertBoxTest : public ::testing::TestWithParam<AlertBox> {
protected:
    // As the window's loading does: the alerts are named after the application. No
    // catalogue of the editor's is looked for.
    void SetUp() override { QVInstallTranslations({}); }
};

TEST_P(AlertBoxTest, SaysNothingTwiceAndWritesSizesOneUnbrokenWay)
{
    const AlertBox& box = GetParam();
    // The three parts are joined so that a title, message and detail that each spell sizes
    // consistently, but differently from one another, still fail.
    const QString whole = QString::fromStdString(box.title + "\n" + box.message + "\n" + box.detail);
    EXPECT_LE(sizeSpellings(whole).size(), 1u) << whole.toStdString();
    for (const QString& spelling : sizeSpellings(whole))
        EXPECT_TRUE(spelling == QLatin1String("x") || spelling == QStringLiteral("\u00A0×\u00A0"))
            << "a size that a line can break: " << whole.toStdString();

    // Shown: the window carries the application's name, the heading the title.
    QString windowTitle, heading, detail;
    // The alert call below does not return until the box is closed, so the inspection is queued
    // first and runs from the box's own event loop. The locals captured by reference are still
    // alive then, and are filled by the time the call returns.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(shown);
        windowTitle = shown->windowTitle();
        heading = shown->text();
        // Where no such label is found, detail stays empty, which the last check accepts only for
        // a box whose own detail is empty, such as BackupQuestion.
        if (auto* label = shown->findChild<QLabel*>(QStringLiteral("qv_alert_detail"))) detail = label->text();
        // Saving a picture does not create its folder, so that comes first; mkpath also succeeds
        // when the folder already exists.
        QDir().mkpath(QStringLiteral(QV_SCREENSHOTS));
        EXPECT_TRUE(shown->grab().save(QStringLiteral(QV_SCREENSHOTS "/alert-%1.png").arg(QLatin1String(box.name))));
        // Return presses the default button and so ends the modal call; without it the test would
        // go on waiting.
        QTest::keyClick(shown, Qt::Key_Return);
    });
    NSRunAlertPanelWithDetail(box.title, box.message, box.detail, text(QVAlertTexts::kOK));
    EXPECT_EQ(windowTitle, "Trash Editor");
    EXPECT_EQ(heading.toStdString(), box.title);
    // Given the two checks above, this fails when a box's title is itself "Trash Editor".
    EXPECT_NE(windowTitle, heading);
    EXPECT_EQ(detail.toStdString(), box.detail);
}
INSTANTIATE_TEST_SUITE_P(Boxes, AlertBoxTest, ::testing::ValuesIn(alertBoxes()),
                         [](const auto& info) { return std::string(info.param.name); });

struct DetailCase {
    const char* name;
    std::string detail, expected;
};

void PrintTo(const DetailCase& c, std::ostream* out) { *out << c.name; }

// The ending shared by the four refusal details and the log line below. It is written out here
// rather than taken from QVAlertTexts, so a change of wording there shows up as a failure.
const std::string kInstead = "To edit the Trash without administrator rights, start \"Trash Editor\" (this desktop) "
                             "or \"Trash Editor (Dock stand-in)\" from the applications menu.";

std::vector<DetailCase> detailCases()
{
    using namespace QVAlertTexts;
    return {
        {"WrongSizes", inputErrorDetail(QVPixelSize{300, 200}, QVPixelSize{128, 128}),
         "Full Trash: the picture is 300x200 pixels, not 256x256.\n"
         "Empty Trash: the picture is 128x128 pixels, not 256x256."},
        {"BothFit", inputErrorDetail(QVPixelSize{256, 256}, QVPixelSize{256, 256}),
         "Both pictures are 256x256, but they could not be reduced to 128x128."},
        {"NoSet", unreadFoldersDetail({{"/b", FolderProblem::noSet}}),
         "No Trash pictures could be read from /b: it holds no readable 256\u00A0×\u00A0256 trashempty@2x.png and "
         "trashfull@2x.png."},
        {"NoAgent", rightsRefusedDetail(RightsRefusal::noAgent),
         "An administrator's password is needed, and no authentication agent is running to ask for it.\n" + kInstead},
        {"NoService", rightsRefusedDetail(RightsRefusal::noService),
         "No authorisation service (polkit) answered.\n" + kInstead},
        {"Denied", rightsRefusedDetail(RightsRefusal::denied), "The administrator rights were refused.\n" + kInstead},
        {"Canceled", rightsRefusedDetail(RightsRefusal::canceled), "The password dialog was closed.\n" + kInstead},
        {"RefusedLog", rightsRefusedLog(RightsRefusal::noAgent),
         "trash-editor: Cannot run without admin privileges. An administrator's password is needed, and no "
         "authentication agent is running to ask for it. " + kInstead},
    };
}

class AlertDetailTest : public ::testing::TestWithParam<DetailCase> {};

TEST_P(AlertDetailTest, ReadsAsWritten)
{
    // Both strings were built when the cases were registered, so a translator installed by another
    // test does not reach them. The comparison is exact, line breaks and no-break spaces included.
    EXPECT_EQ(GetParam().detail, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Details, AlertDetailTest, ::testing::ValuesIn(detailCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The build's German catalogue, loaded as the editor loads it, gives every box in
// German and keeps its rules; a picture of the refused start is kept.
TEST(TranslatedAlertTest, TheGermanCatalogueTranslatesTheAlertsAndKeepsTheirRules)
{
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("trash-editor_de"), QStringLiteral(QV_BINARY_DIR "/bin/translations")));
    // The untranslated texts are built before the translator goes in and the German ones while it
    // is installed. It is taken out again before the next check that can end the test early.
    const std::vector<AlertBox> boxes = alertBoxes();
    QCoreApplication::installTranslator(&german);
    const std::vector<AlertBox> translated = alertBoxes();
    QCoreApplication::removeTranslator(&german);
    ASSERT_EQ(boxes.size(), translated.size());
    // The message is what must differ: BackupQuestion and ThemeChanged have an empty detail in
    // both languages, so comparing details would fail for them.
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_NE(boxes[i].message, translated[i].message) << boxes[i].name;
    EXPECT_EQ(translated[0].title, "Fehler");
    EXPECT_EQ(translated[0].detail, "Voller Papierkorb: Das Bild hat 300x200 Pixel, nicht 256x256.\n"
                                    "Leerer Papierkorb: Das Bild hat 128x128 Pixel, nicht 256x256.");
    for (const AlertBox& box : translated) {
        const QString whole = QString::fromStdString(box.title + "\n" + box.message + "\n" + box.detail);
        EXPECT_LE(sizeSpellings(whole).size(), 1u) << box.name << ": " << whole.toStdString();
    }
    // RefusedStartNoAgent, by its position in alertBoxes(). Its detail must name both menu entries
    // by their German names, quotation marks included.
    const AlertBox& refused = translated[5];
    EXPECT_NE(refused.detail.find("„Papierkorb-Editor“"), std::string::npos) << refused.detail;
    EXPECT_NE(refused.detail.find("„Papierkorb-Editor (Dock-Nachbildung)“"), std::string::npos) << refused.detail;

    // The strings in refused are German already, but the button's text is looked up only when the
    // alert is called, so the translator has to be in place again.
    QCoreApplication::installTranslator(&german);
    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(shown);
        QDir().mkpath(QStringLiteral(QV_SCREENSHOTS));
        EXPECT_TRUE(shown->grab().save(QStringLiteral(QV_SCREENSHOTS "/alert-de-RefusedStartNoAgent.png")));
        QTest::keyClick(shown, Qt::Key_Return);
    });
    NSRunAlertPanelWithDetail(refused.title, refused.message, refused.detail, text(QVAlertTexts::kOK));
    // Taken out so that the tests that follow look up their texts without the German catalogue.
    QCoreApplication::removeTranslator(&german);
}

// Every text of the editor has its German and its French translation, and the
// catalogues the build made from them answer for the window's title.
TEST(TranslationCatalogueTest, EveryTextIsTranslatedIntoGermanAndFrench)
{
    const std::pair<const char*, const char*> languages[] = {{"de", "Papierkorb-Editor"}, {"fr", "Éditeur de corbeille"}};
    for (const auto& [language, title] : languages) {
        QFile source(QStringLiteral(QV_SOURCE_DIR "/src/app/translations/trash-editor_%1.ts").arg(language));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << language;
        QXmlStreamReader xml(&source);
        int messages = 0;
        QString text;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            // Kept so that a failure can name the text whose translation is missing; in a .ts
            // message the source comes before its translation. Reading the text leaves the reader
            // on the closing tag, still named "source", so the next line moves on.
            if (xml.name() == QLatin1String("source")) text = xml.readElementText();
            if (xml.name() != QLatin1String("translation")) continue;
            ++messages;
            // The attribute has to be read before readElementText(), which moves the reader on
            // from the opening tag that carries it.
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            EXPECT_FALSE(unfinished || xml.readElementText().isEmpty()) << language << ": " << text.toStdString();
        }
        // The loop also ends on malformed XML, because atEnd() is true after an error; this check
        // tells that from a file read to its end. A translation with child elements is such an
        // error too, as readElementText() accepts only text by default.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // A lower bound, so that a file with few or no messages cannot pass merely because the
        // loop found nothing to complain about.
        EXPECT_GT(messages, 80) << language;

        // This catalogue is asked directly and never installed. load() also tries shorter names,
        // cut at "_" or ".", so its success alone does not prove the language; the translated
        // title does. A text that is not in the catalogue comes back empty and fails the
        // comparison.
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral("trash-editor_%1").arg(language),
                                   QStringLiteral(QV_BINARY_DIR "/bin/translations")));
        EXPECT_EQ(catalogue.translate("QVMainWindow", "Trash Editor"), QString::fromUtf8(title));
    }
}

}  // namespace
