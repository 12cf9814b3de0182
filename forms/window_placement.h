#pragma once

#include <QRect>
#include <Qt>

class QWidget;

namespace zt {

// Puts a top-level window's frame, decorations included, in `area` as `alignment` says: to its
// right and bottom edges, or centred (the default). It is placed now and again whenever the
// window manager's decorations change: they are known only once it has framed the window,
// after the window was first placed. Without a window manager the frame is the window itself.
// A later call replaces the rule.
void PlaceFrame(QWidget* window, const QRect& area, Qt::Alignment alignment = Qt::AlignCenter);

// The primary screen, whole: where the VCL's poScreenCenter centres a window.
QRect ScreenArea();

}  // namespace zt
