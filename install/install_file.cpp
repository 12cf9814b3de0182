/*
 * Sends a file to the installer for its extension and turns the outcome into a plain true or
 * false. InstallFile first refuses sources inside the keyboard folders, then lets RunInstaller
 * choose, and words the messages for files that no installer took or that failed.
 */
#include "install/install_file.h"

#include "core/file_types.h"
#include "core/install_dirs.h"
#include "install/install_addin.h"
#include "install/install_keyboard.h"
#include "install/install_package.h"
#include "install/install_visual_keyboard.h"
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
// "%0:s" names argument 0 by its index; with a single argument it reads the same as "%s".
const char* const SNotInstalled = "The file %0:s was not installed successfully.";

// Picks the installer by the extension tests in their order; false when no installer takes
// the file.
bool RunInstaller(const std::string& fileName, TInstallFlags flags, TInstallStatus& status) {
  // The status is written only when a branch matches. The visual keyboard installer takes no
  // flags, so a silent request does not reach it.
  if (IsZTPFile(fileName))
    status = InstallPackage(fileName, flags);
  else if (IsZTXFile(fileName))
    status = InstallKeyboard(fileName, "", flags);
  else if (IsZTAFile(fileName))
    status = InstallAddin(fileName, "", flags);
  else if (IsZVKFile(fileName))
    status = InstallVisualKeyboard(fileName, "");
  else
    return false;
  return true;
}

}  // namespace

bool IsInKeyboardsFolder(const std::string& path) {
  // Both roots are tested, whichever of them the current user would install to.
  return IsInFolder(path, GetKeyboardInstallDir(false, "", false)) ||
         IsInFolder(path, GetKeyboardInstallDir(true, "", false));
}

bool InstallFile(const std::string& fileName, bool silent) {
  const std::string shortName = ExtractFileName(fileName);
  if (IsInKeyboardsFolder(ExtractFilePath(fileName))) {
    // Shown in silent installs too, unlike the messages further down.
    ShowMessage(SInKeyboardsFolder);
    return false;
  }
  const TInstallFlags flags = silent ? ifSilent : 0;
  TInstallStatus status = isFailed;
  if (!RunInstaller(fileName, flags, status)) {
    if (!silent) {
      // Reached when no installer took the file: "a.ztn" is no keyboard to install but its source,
      // so the user is told to compile it first.
      const char* format = IsZTNFile(fileName)   ? SSourceFile
                           : IsZPSFile(fileName) ? SPackageSourceFile
                                                 : SNotRecognised;
      ShowMessage(Format(format, {shortName}));
    }
    return false;
  }
  // A cancelled install gets no message, since the user chose it, yet it returns false like a
  // failure.
  if (!silent && status == isFailed) ShowMessage(Format(SNotInstalled, {shortName}));
  return status == isInstalled;
}

}  // namespace zt
