#pragma once

#include <string>

#include "install/status_codes.h"

namespace zt {

// Copies a visual keyboard file beside the keyboard it belongs to (KeyboardName '': the one
// its header names), records it for that keyboard and tells an open visual keyboard window.
// isFailed when the keyboard is not installed, has no file recorded or the copy fails (the
// previous visual keyboard then stays as it was). A file that cannot be read as a visual
// keyboard raises.
TInstallStatus InstallVisualKeyboard(const std::string& fileName, const std::string& keyboardName);

}  // namespace zt
