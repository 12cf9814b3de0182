#pragma once

namespace zt {

// Puts the fonts service of the windows in place: an added font goes into the process's Qt
// font database, so the windows can draw with it; a file Qt cannot load adds nothing.
void InstallQtFontResources();

}  // namespace zt
