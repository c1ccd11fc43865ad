// The harness's own X error handling: errors from a window that went away are expected, any
// other error is a mistake of the harness and must fail the test that made it.
#include "harness.h"

#include <gtest/gtest-spi.h>

// Last: Xlib's macros must not reach any header after it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using XErrors = E2e;

// The game's last window, read after the game has ended: BadWindow and BadDrawable from a
// window that went away.
TEST_F(XErrors, AWindowThatWentAwayIsNoFault)
{
    ASSERT_TRUE(start_game());
    ASSERT_TRUE(wait_window());
    Window gone = game_window();
    terminate_game();
    ASSERT_EQ(wait_exit(), 0);
    ASSERT_TRUE(wait_until([] { return game_window() == None; }));
    XWindowAttributes a;
    EXPECT_EQ(XGetWindowAttributes(x_display(), gone, &a), 0) << "the window is still there";
    EXPECT_TRUE(read_window(x_display(), gone, 0, 0, 800, 600).empty());
    XSync(x_display(), False);
}

// A window id the harness never saw, and a key code no keyboard has.
void unknown_window()
{
    XWindowAttributes a;
    XGetWindowAttributes(x_display(), 0x7ffffff, &a);
    XSync(x_display(), False);
}

void key_code_out_of_range()
{
    XTestFakeKeyEvent(x_display(), 1, True, CurrentTime);
    XSync(x_display(), False);
}

TEST_F(XErrors, AnyOtherErrorFailsTheTest)
{
    ASSERT_TRUE(start_game());
    ASSERT_TRUE(wait_window());
    EXPECT_NONFATAL_FAILURE(unknown_window(), "X error from the harness: BadWindow");
    EXPECT_NONFATAL_FAILURE(key_code_out_of_range(), "X error from the harness: BadValue");
}

} // namespace
