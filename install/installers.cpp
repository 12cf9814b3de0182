#include "install/installers.h"

namespace zt {

const TInstallerTable& Installers() {
  static const TInstallerTable table = {
      .InstallPackage = nullptr,
      .InstallAddin = nullptr,
      .InstallVisualKeyboard = nullptr,
  };
  return table;
}

}  // namespace zt
