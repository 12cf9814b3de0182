#pragma once

#include "platform/exception.h"

namespace zt {

// A window of the visual keyboard was asked for where there is no display.
ZT_DECLARE_EXCEPTION(ENoDisplay, Exception);

// The "-zvk" mode: the application title "Quenderwick Zentyp Visual Keyboard", then the
// window. Returns when the window has closed.
void RunVisualKeyboard();
// Shows the visual keyboard window and runs the event loop until it closes. Without a
// display it creates and writes nothing and raises ENoDisplay, which says so.
void RunVisualKeyboardForm();

// The platform of a "-zvk" start, chosen before the application object is made: where X11 is
// there beside Wayland (XWayland), the window runs on X11, which lets it stay on top, refuse
// activation and type through XTest into X clients.
void PrepareVisualKeyboardPlatform();

}  // namespace zt
