// The main of the tests of the X11 desktop. ctest runs them one process after another on one server, and
// the server gives each new process the window ids of the one before. A window manager still catching up
// with the old windows (a change of the keyboard map costs it a rebinding of every key) takes the new
// windows for them: it erases their state, moves them back, stops listening to them. So the tests start
// only once the manager has answered a request sent after the old windows were gone.
#include "tests/support/X11WindowManager.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    sv::test::WaitForWindowManager();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
