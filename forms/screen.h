#pragma once

namespace zt {

// The screen's pixels per inch, which the windows scale their own sizes by (96 is 100%): the
// primary screen's logical resolution, or the value a test set.
int ScreenPixelsPerInch();
// 0 goes back to the screen's own.
void SetScreenPixelsPerInchForTests(int pixelsPerInch);

}  // namespace zt
