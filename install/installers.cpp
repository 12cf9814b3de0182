/*
 * Binds the package, add-in and visual keyboard installers into one constant table, built on the
 * first call and shared afterwards.
 */
#include "install/installers.h"

#include "install/install_addin.h"
#include "install/install_package.h"
#include "install/install_visual_keyboard.h"

namespace zt {

const TInstallerTable& Installers() {
  static const TInstallerTable table = {
      .InstallPackage = InstallPackage,
      .InstallAddin = InstallAddin,
      .InstallVisualKeyboard = InstallVisualKeyboard,
  };
  return table;
}

}  // namespace zt
