// The window's first size for the displays people have.
#include "app/desktop/DesktopWindow.h"

#include <gtest/gtest.h>

namespace {

using Size = app::DesktopWindow::Size;

TEST(DesktopWindow, FitToDisplayScalesTheDesignSizeDownKeepingItsAspect) {
    struct Case {
        const char* what;
        Size usable, decorations, window;
    };
    // Full HD: 1040 less 48 of decorations leaves a height of 992, and 992 × 720 / 1280 gives the
    // width 558. Narrow: 450 less 10 leaves 440, and 440 × 1280 / 720 is 782.2, cut to 782. The
    // minimum holds even where it exceeds the usable area.
    const Case cases[] = {
        {"tall enough: the design size", {1280, 1400}, {0, 48}, {720, 1280}},
        {"never scaled up", {3840, 2160}, {0, 0}, {720, 1280}},
        {"full HD with a panel and a title bar", {1920, 1040}, {0, 48}, {558, 992}},
        {"a narrow screen limits the width", {450, 2000}, {10, 48}, {440, 782}},
        {"tiny: the minimum size", {200, 300}, {0, 48}, {180, 320}},
        {"nonsense: the minimum size", {0, 0}, {0, 48}, {180, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::DesktopWindow::FitToDisplay(c.usable, c.decorations), c.window);
    }
}

}  // namespace
