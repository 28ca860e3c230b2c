// The editor works on fixed system paths and restarts the Dock with "killall Dock",
// so the end-to-end test runs inside a private filesystem view in a pid space of its
// own (tests/support/TestsInView.h).
#include "support/TestsInView.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    constexpr const char* kInView = "QV_E2E_TESTS_IN_VIEW";
    if (!QVTestsRunHere(argc, argv, kInView)) return QVRunTestsInView(argc, argv, kInView, "qv-e2e-view");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
