#pragma once

#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

namespace sv::test {

// The base of a suite whose windows are made off screen, in the widgets application of the program.
class OffscreenWidgetsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureWidgetsApplication();
    }
};

} // namespace sv::test
