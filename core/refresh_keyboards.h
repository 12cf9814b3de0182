#pragma once

namespace zt {

// Brings the user's active keyboards in line with the installed ones after an install or
// uninstall: loads the keyboard list, drops entries of keyboards that went, saves (which
// tells the runtime).
void RefreshKeyboards();

}  // namespace zt
