/*
 * Clears the way for installing a keyboard or package whose name is already taken. The two entry
 * points shorten the file name, look the item up and give CheckReplace their texts and a call to
 * the right uninstaller. CheckReplace checks the rights, asks the user, uninstalls and turns the
 * outcome into an answer for the installer. That answer is urDone, urCancelled or urRebootNeeded;
 * urFailed does not leave this code.
 */
#include "core/file_types.h"
#include "core/system_services.h"
#include "install/uninstall.h"
#include "platform/prompter.h"
#include "platform/rtl.h"

namespace zt {
namespace {

// The texts of one replace check, each with the item's name as its one argument.
struct TReplaceTexts {
  // Shown as a plain message; the other three are questions answered with OK or Cancel.
  const char* installedByAdministrator;
  const char* alreadyInstalled;
  const char* uninstallFailed;
  const char* rebootRequired;
};

const TReplaceTexts kKeyboardTexts = {
    "A keyboard with the name '%s' has already been installed by Administrator.  You must have "
    "administrative privileges to install another keyboard in place of it.",
    "A keyboard with the name '%s' is already installed.  If you continue, it will be "
    "uninstalled before the new one is installed.  Continue?",
    "The uninstall of old keyboard '%s' failed.  Install over the existing (possibly damaged) "
    "keyboard?",
    "The keyboard '%0:s' uninstalled successfully but a reboot is required before "
    "installation can continue.  Reboot now?",
};

const TReplaceTexts kPackageTexts = {
    "The package '%0:s' was installed by an administrator.  You do not have permission to "
    "uninstall it.",
    "The package '%0:s' is already installed.  Do you want to uninstall it before installing "
    "the new one?",
    "The uninstall of old package '%s' failed.  Install over the existing (possibly damaged) "
    "package?",
    "The package '%0:s' uninstalled successfully but a reboot is required before installation "
    "can continue.  Reboot now?",
};

bool Confirm(const char* format, const std::string& name) {
  return MessageDlg(Format(format, {name}), mtConfirmation, mbOK | mbCancel, 0) == mrOk;
}

// The uninstaller comes in as a callable and runs only after the user has agreed, so a refusal
// leaves the old item untouched.
template <class Uninstall>
TUninstallResult CheckReplace(const std::string& name, bool installed, bool inHKLM,
                              const TReplaceTexts& texts, Uninstall uninstall) {
  if (!installed) return urDone;
  // An item of the current user needs no administrator. For one installed for all users the check
  // stops here, before a question the user could not act on.
  if (inHKLM && !IsAdministrator()) {
    ShowMessage(Format(texts.installedByAdministrator, {name}));
    return urCancelled;
  }
  if (!Confirm(texts.alreadyInstalled, name)) return urCancelled;
  switch (uninstall()) {
    case urDone:
      return urDone;
    case urFailed:
      // OK after a failed uninstall becomes urDone, so urDone can also mean that remains of the
      // old item are still there and will be installed over.
      return Confirm(texts.uninstallFailed, name) ? urDone : urCancelled;
    case urRebootNeeded:
      // urRebootNeeded is passed on only with the user's consent. The restart itself is left to
      // the caller.
      return Confirm(texts.rebootRequired, name) ? urRebootNeeded : urCancelled;
    default:
      return urCancelled;
  }
}

}  // namespace

TUninstallResult CheckReplaceExistingKeyboard(const std::string& fileName) {
  const std::string name = GetShortKeyboardName(fileName);
  bool inHKLM = false;
  const bool installed = IsKeyboardInstalled(name, inHKLM);
  // Silent, because CheckReplace has already asked. Without ufPackageMember a keyboard that
  // belongs to a package takes its whole package with it.
  return CheckReplace(name, installed, inHKLM, kKeyboardTexts,
                      [&] { return UninstallKeyboard(name, ufSilent); });
}

TUninstallResult CheckReplaceExistingPackage(const std::string& fileName) {
  const std::string name = GetShortPackageName(fileName);
  bool inHKLM = false;
  const bool installed = IsPackageInstalled(name, inHKLM);
  return CheckReplace(name, installed, inHKLM, kPackageTexts,
                      [&] { return UninstallPackage(name, ufSilent, ""); });
}

}  // namespace zt
