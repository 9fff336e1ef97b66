#pragma once

#include "tests/support/TestApplication.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace sv::test {

// Windows of these tests are drawn off screen.
class GuiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureWidgetsApplication();
    }
};

} // namespace sv::test
