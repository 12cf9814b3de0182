/*
 * Centres or aligns a window, decorations included, by talking to the X server through Qt's own
 * connection. It reads the frame's borders as the window manager reports them, works out the
 * frame's top left in server pixels, shifts it if the window's gravity calls for the client's
 * position, and sends one configure request. Each failure before that request returns false with
 * the window unmoved.
 */
#include "platform/qt/server_placement.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace zt {
bool PlaceFrameOnServer(QWidget* window, const QSize& deviceSize, const QRect& deviceArea,
                        Qt::Alignment alignment) {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The created check comes before winId, which would otherwise create a native window.
  if (!x11 || !x11->connection() || !window->isVisible() ||
      !window->testAttribute(Qt::WA_WState_Created))
    return false;
  xcb_connection_t* c = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());

  const char name[] = "_NET_FRAME_EXTENTS";
  // Asks only for an existing atom: none means that no client has named the property, so there are
  // no extents to read.
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
  if (!atom) return false;
  const xcb_atom_t extentsAtom = atom->atom;
  std::free(atom);
  if (extentsAtom == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* property = xcb_get_property_reply(
      c, xcb_get_property(c, 0, id, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  if (!property) return false;
  uint32_t extents[4] = {};  // left, right, top, bottom
  // Four 32-bit values make 16 bytes; anything else counts as not framed.
  const bool framed = property->format == 32 && xcb_get_property_value_length(property) == 16;
  if (framed) std::memcpy(extents, xcb_get_property_value(property), sizeof extents);
  std::free(property);
  if (!framed) return false;

  const int width = deviceSize.width(), height = deviceSize.height();
  const int frameWidth = width + static_cast<int>(extents[0] + extents[1]);
  const int frameHeight = height + static_cast<int>(extents[2] + extents[3]);
  int x = deviceArea.left() + (deviceArea.width() - frameWidth) / 2;
  int y = deviceArea.top() + (deviceArea.height() - frameHeight) / 2;
  if (alignment & Qt::AlignLeft) x = deviceArea.left();
  // QRect's right() is the last pixel inside, hence the + 1: an area from 0 with width 1920 and a
  // frame 802 wide give 1919 + 1 - 802 = 1118.
  if (alignment & Qt::AlignRight) x = deviceArea.right() + 1 - frameWidth;
  if (alignment & Qt::AlignTop) y = deviceArea.top();
  if (alignment & Qt::AlignBottom) y = deviceArea.bottom() + 1 - frameHeight;
  // With static gravity (Qt's, once it knows the frame) the window manager reads a position
  // asked for as the client's; with north-west gravity (the default) as the frame's.
  xcb_get_property_reply_t* hints = xcb_get_property_reply(
      c, xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
      nullptr);
  bool staticGravity = false;
  if (hints) {
    const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(hints));
    constexpr uint32_t kWinGravityFlag = 1u << 9, kStaticGravity = 10;
    staticGravity = hints->format == 32 && xcb_get_property_value_length(hints) == 72 &&
                    (words[0] & kWinGravityFlag) && words[17] == kStaticGravity;
    std::free(hints);
  }
  // With a left border of 1, a frame x of 1118 is asked for as 1119.
  if (staticGravity) {
    x += static_cast<int>(extents[0]);
    y += static_cast<int>(extents[2]);
  }
  const uint32_t values[2] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
  xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(c);
  return true;
}

}  // namespace zt
