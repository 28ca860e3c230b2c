// GoogleTest's main for tests that need a real X server: a private Xvfb, and the one
// Qt application object on it, so that other programs can share the clipboard.
#include "platform/foundation/TemporaryFolder.h"
#include "support/PrivateDisplay.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    TemporaryFolder folder;
    PrivateDisplay display(folder.path());
    if (display.display().empty()) {
        std::fprintf(stderr, "no Xvfb could be started\n");
        return 1;
    }
    ::setenv("DISPLAY", display.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
