// The main window's own tests need no filesystem view: they never launch the
// controller, which alone works on the fixed paths. Its settings (the open dialog's
// last folder) go to a fresh folder of this run, never to the user's.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    std::string settings = (std::filesystem::temp_directory_path() / "qv-window-settings-XXXXXX").string();
    if (!::mkdtemp(settings.data())) return 1;
    ::setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    int status = 0;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(settings, ignored);
    return status;
}
