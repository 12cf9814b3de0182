#include "platform/qt/owned_windows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <vector>

// After Qt's headers: Xlib's macros would change their words.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zt {
namespace {

bool IsProgramWindow(const QWidget* w, const QWidget* except) {
  if (!w || w == except || !w->isWindow() || !w->isVisible() ||
      w->testAttribute(Qt::WA_DontShowOnScreen))
    return false;
  const Qt::WindowType type = w->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

// Adds _NET_WM_STATE_SKIP_TASKBAR to the state a window asks for when it is mapped; Qt keeps
// the states it does not manage itself when it maps the window. Nothing on other platforms.
void AskSkipTaskbar(QWidget* window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return;
  Display* display = x11->display();
  const ::Window id = static_cast<::Window>(window->winId());
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom skip = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
  std::vector<Atom> atoms;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, id, state, 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (type == XA_ATOM && format == 32) {
      const auto* existing = reinterpret_cast<const Atom*>(data);
      atoms.assign(existing, existing + count);
    }
    XFree(data);
  }
  for (Atom a : atoms)
    if (a == skip) return;
  atoms.push_back(skip);
  XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
  XFlush(display);
}

}  // namespace

QWidget* OwnerForNewWindow(const QWidget* newWindow) {
  if (QWidget* modal = QApplication::activeModalWidget(); IsProgramWindow(modal, newWindow))
    return modal;
  if (QWidget* active = QApplication::activeWindow(); IsProgramWindow(active, newWindow))
    return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsProgramWindow(w, newWindow)) return w;
  return nullptr;
}

void KeepWithOwner(QWidget* window, QWidget* owner) {
  if (!owner) return;
  window->winId();  // the native window, to give it its owner and state before it maps
  if (!window->parentWidget() && window->windowHandle() && owner->window()->windowHandle())
    window->windowHandle()->setTransientParent(owner->window()->windowHandle());
  AskSkipTaskbar(window);
}

}  // namespace zt
