#pragma once

#include <QRect>
#include <Qt>

class QWidget;

namespace zt {

// Moves the frame of a mapped top-level window, decorations included, into `deviceArea` (in
// the X server's pixels) as `alignment` says: to its right and bottom edges, or centred.
// Scaled, the window's own coordinates cannot say every device pixel (at twice the scale a
// frame with one-pixel borders would end a pixel short), so this works in the server's pixels
// from the decorations the window manager reports (_NET_FRAME_EXTENTS). False, and nothing
// done, where there is no X server or the window is not framed yet.
// `deviceSize` is the client's size as the program has just set it, which the server may not
// have yet.
bool PlaceFrameOnServer(QWidget* window, const QSize& deviceSize, const QRect& deviceArea,
                        Qt::Alignment alignment);

}  // namespace zt
