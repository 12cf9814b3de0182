#include "install/install_file.h"

#include "core/file_types.h"
#include "core/install_dirs.h"
#include "install/install_keyboard.h"
#include "install/installers.h"
#include "install/safe_paths.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/rtl.h"

namespace zt {
namespace {

const char* const SInKeyboardsFolder =
    "Zentyp cannot install keyboards from the Keyboards folder as it will conflict with the "
    "installation process.  You must install the keyboard from another location.";
const char* const SSourceFile =
    "The file %s is a keyboard source file.  You need to use Zentyp Developer to compile this "
    "file before you can install it.";
const char* const SPackageSourceFile =
    "The file %s is a keyboard package source file.  You need to use Zentyp Developer to "
    "compile this file before you can install it.";
const char* const SNotRecognised = "The file %s was not recognised as a Zentyp file.";
const char* const SNotInstalled = "The file %0:s was not installed successfully.";
const char* const SNotBuilt = "Installing %s is not available in this build.";

enum class Dispatch { kNoInstaller, kRan, kNotBuilt };

// Picks the installer by the extension tests in their order; a file kind whose installer is
// not built yet gets a message that says so in place of the generic one.
Dispatch RunInstaller(const std::string& fileName, TInstallFlags flags, TInstallStatus& status) {
  const TInstallerTable& installers = Installers();
  auto notBuilt = [](const char* what) {
    ShowMessage(Format(SNotBuilt, {what}));
    return Dispatch::kNotBuilt;
  };
  if (IsZTPFile(fileName)) {
    if (!installers.InstallPackage) return notBuilt("packages");
    status = installers.InstallPackage(fileName, flags);
  } else if (IsZTXFile(fileName)) {
    status = InstallKeyboard(fileName, "", flags);
  } else if (IsZTAFile(fileName)) {
    if (!installers.InstallAddin) return notBuilt("add-ins");
    status = installers.InstallAddin(fileName, "", flags);
  } else if (IsZVKFile(fileName)) {
    if (!installers.InstallVisualKeyboard) return notBuilt("visual keyboards");
    status = installers.InstallVisualKeyboard(fileName, "");
  } else {
    return Dispatch::kNoInstaller;
  }
  return Dispatch::kRan;
}

}  // namespace

bool IsInKeyboardsFolder(const std::string& path) {
  return IsInFolder(path, GetKeyboardInstallDir(false, "", false)) ||
         IsInFolder(path, GetKeyboardInstallDir(true, "", false));
}

bool InstallFile(const std::string& fileName, bool silent) {
  const std::string shortName = ExtractFileName(fileName);
  if (IsInKeyboardsFolder(ExtractFilePath(fileName))) {
    ShowMessage(SInKeyboardsFolder);
    return false;
  }
  const TInstallFlags flags = silent ? ifSilent : 0;
  TInstallStatus status = isFailed;
  const Dispatch dispatch = RunInstaller(fileName, flags, status);
  if (dispatch == Dispatch::kNotBuilt) return false;
  if (dispatch == Dispatch::kNoInstaller) {
    if (!silent) {
      const char* format = IsZTNFile(fileName)   ? SSourceFile
                           : IsZPSFile(fileName) ? SPackageSourceFile
                                                 : SNotRecognised;
      ShowMessage(Format(format, {shortName}));
    }
    return false;
  }
  if (!silent && status == isFailed) ShowMessage(Format(SNotInstalled, {shortName}));
  return status == isInstalled;
}

}  // namespace zt
