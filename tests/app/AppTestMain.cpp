// The controller works on fixed system paths, so its tests run inside a private
// filesystem view (tests/support/TestsInView.h).
#include "support/TestsInView.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    constexpr const char* kInView = "QV_APP_TESTS_IN_VIEW";
    if (!QVTestsRunHere(argc, argv, kInView)) return QVRunTestsInView(argc, argv, kInView, "qv-app-view");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
