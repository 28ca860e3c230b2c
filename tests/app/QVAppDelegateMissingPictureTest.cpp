// The default pictures come from the Resources folder next to the executable, which
// a test cannot take away from the running binary. So each case runs a copy of this
// binary from a scratch bin/ whose Resources/ holds only the other picture.
#include "app/AppTestSupport.h"

#include "app/QVAlertTexts.h"
#include "platform/appkit/NSApplicationResources.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/ui/UITestSupport.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Set in the copy: the name of the picture its Resources folder lacks.
constexpr const char* kMissingVariable = "QV_APP_TESTS_MISSING_PICTURE";

struct MissingCase {
    const char* name;
    const char* missing;  // the resource taken away
    const char* kept;
    const char* emptiedWell;
    const char* filledWell;
};

void PrintTo(const MissingCase& which, std::ostream* out) { *out << "without " << which.missing; }

const MissingCase kMissingPictures[] = {
    {"FullPicture", "trashfull@2x.png", "trashempty@2x.png", "fullImage", "emptyImage"},
    {"EmptyPicture", "trashempty@2x.png", "trashfull@2x.png", "emptyImage", "fullImage"},
};

// Opaque and 256 × 256: a picture that setIconPressed: would accept.
std::shared_ptr<NSImage> acceptablePicture()
{
    std::vector<std::uint8_t> pixels(256 * 256 * 4, 0x80);
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 255;
    CFRef<CGImage> image = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(256, 256, std::move(pixels)));
    return NSImage::initWithCGImage(image.get(), CGSize{0, 0});
}

struct CopyResult {
    int status = -1;
    std::string output;
};

// Runs only the current test in a copy of this binary placed in `bin` next to a
// Resources folder with just the kept picture.
CopyResult runInCopy(const TemporaryFolder& scratch, const MissingCase& which)
{
    const fs::path bin = fs::path(scratch.path()) / "bin";
    fs::create_directories(bin / "Resources");
    fs::copy_file(fs::path(QV_BINARY_DIR "/tests/app/Resources") / which.kept, bin / "Resources" / which.kept);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path copy = bin / self.filename();
    std::error_code linkError;
    fs::create_hard_link(self, copy, linkError);
    if (linkError) fs::copy_file(self, copy);  // another filesystem

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string command = std::string(kMissingVariable) + "=" + which.missing + " '" + copy.string() +
                                "' --gtest_filter='" + test->test_suite_name() + "." + test->name() + "' 2>&1";
    CopyResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

class MissingDefaultPictureTest : public AppTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingDefaultPictureTest, EmptiesItsWellAndSettingThenShowsTheInputError)
{
    const char* missingHere = std::getenv(kMissingVariable);
    if (!missingHere) {
        TemporaryFolder scratch;
        const CopyResult copy = runInCopy(scratch, GetParam());
        EXPECT_EQ(copy.status, 0) << copy.output;
        // A filter that matched nothing would pass too.
        EXPECT_NE(copy.output.find("[  PASSED  ] 1 test."), std::string::npos) << copy.output;
        return;
    }
    ASSERT_STREQ(missingHere, GetParam().missing);
    const std::string resources = NSApplicationResourcePath();
    ASSERT_EQ(namesIn(resources), std::set<std::string>{GetParam().kept}) << resources;

    launch();
    // Both wells hold a picture first, so that "emptied" cannot pass as "left empty".
    well("fullImage")->setImage(acceptablePicture());
    well("emptyImage")->setImage(acceptablePicture());
    auto dockFiles = bytesInFolder(kDock);
    auto backupFiles = bytesInFolder(kBackup);

    press("defaultPicturesButton");

    EXPECT_EQ(well(GetParam().emptiedWell)->image(), nullptr);
    EXPECT_EQ(pixelsOf(well(GetParam().filledWell)->image().get()),
              pixelsOf(NSImage::initWithContentsOfFile(resources + "/" + GetParam().kept).get()));

    AlertAnswerer answerer({"OK"});
    press("setIconButton");

    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, QVAlertTexts::kInputErrorTitle);
    EXPECT_EQ(answerer.seen()[0].informativeText, QVAlertTexts::kInputErrorMessage);
    EXPECT_EQ(bytesInFolder(kDock), dockFiles);
    EXPECT_EQ(bytesInFolder(kBackup), backupFiles);
    EXPECT_TRUE(dockProcesses().empty());
    EXPECT_TRUE(fs::exists(kOtherUsersCache));
}

INSTANTIATE_TEST_SUITE_P(Missing, MissingDefaultPictureTest, ::testing::ValuesIn(kMissingPictures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
