#pragma once

#include <string>

namespace zt {

// Whether the host offers a display that windows can be shown on, decided by opening it:
// DISPLAY names an X server that accepts a connection, or WAYLAND_DISPLAY a compositor whose
// socket answers. Qt's offscreen and minimal platforms (QT_QPA_PLATFORM) count as none.
// False with `why` set to one line saying why, when a display was named but is not used;
// false with `why` empty when none was named.
bool OpenableDisplay(std::string& why);

// Makes the no-display decision hold for this process and the programs it starts: the
// display variables go, and Qt draws offscreen.
void UseNoDisplay();

}  // namespace zt
