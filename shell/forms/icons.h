#pragma once

#include <QIcon>

namespace zt {

// The program's own icons by resource number: 1 the program, 2 keyboard files, 3 package
// files, 4 the program again (it keeps the later icons at their indexes), 5 the
// configuration window, 6 uninstall. A null icon for any other number.
QIcon ProgramIcon(int resId);
// The same icons by index, counted from 0 in resource order (the file associations name
// "ztshell.exe,1" for keyboard files and ",2" for packages; the Start Menu items 4 and 5).
QIcon ProgramIconAt(int index);

inline constexpr int kProgramIconCount = 6;

// Gives every window of the process the program's icon (about box, questions, message
// boxes, the help viewer), unless a window sets its own.
void SetApplicationIcon();

}  // namespace zt
