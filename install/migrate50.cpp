#include "install/migrate50.h"

#include <functional>

#include "core/registry_layout.h"
#include "core/ztp_inf_file.h"
#include "install/app_install_log.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {
namespace {

using namespace regnames;

const char* const SKeyboardNotMigrated =
    "The Zentyp 5.0 keyboard '%0:s' could not be migrated: %1:s";
const char* const SSettingsNotMigrated = "The Zentyp 5.0 settings could not be migrated: %0:s";
const char* const SKeyboardSkipped =
    "Skipping the Zentyp 5.0 keyboard '%0:s', which could not be migrated before";

// Absolute key paths, so that one registry object can open one after the other.
std::string Key50(const std::string& sub = "") {
  const std::string key = std::string("\\") + SRegKey_Zentyp50;
  return sub.empty() ? key : key + "\\" + sub;
}
std::string Key60(const std::string& sub = "") {
  const std::string key = std::string("\\") + SRegKey_Zentyp60;
  return sub.empty() ? key : key + "\\" + sub;
}

// Gives '' for a missing value, so the callers below treat missing and empty alike.
std::string ReadOptional(TRegistry& reg, const char* name) {
  return reg.ValueExists(name) ? reg.ReadString(name) : "";
}

// Runs one piece of the migration; a failure is shown and logged with Text(its message), and
// gives false.
bool Piece(TAppInstallLog* log, const std::function<std::string(const std::string&)>& Text,
           const std::function<void()>& piece) {
  try {
    piece();
    return true;
  } catch (const std::exception& e) {
    const std::string text = Text(e.what());
    if (log) log->Log(text);
    ShowMessage(text);
    return false;
  }
}

std::string SettingsText(const std::string& error) {
  return Format(SSettingsNotMigrated, {error});
}

// Deletes a value or subkey of the 5.0 key once it has been carried over.
void Forget50(HKEY root, const std::string& subKey, const char* value) {
  TRegistry reg;
  reg.SetRootKey(root);
  // Opened without the right to create, so a 5.0 key that is already gone is not brought back.
  if (!reg.OpenKey(Key50(subKey), false)) return;
  if (value) reg.DeleteValue(value);
}

std::string Keyboard50(const std::string& name) {
  return Key50(std::string(SRegSubKey_InstalledKeyboards) + "\\" + name);
}

void ForgetKeyboard50(HKEY root, const std::string& name) {
  TRegistry reg;
  reg.SetRootKey(root);
  reg.DeleteKey(Keyboard50(name));
}

bool MarkedNotMigrated(HKEY root, const std::string& name) {
  TRegistry reg;
  reg.SetRootKey(root);
  return reg.OpenKeyReadOnly(Keyboard50(name)) && reg.ValueExists(SRegValue_Zentyp50NotMigrated);
}

// After its message: the user has been told once. A mark that cannot be written only means
// the message comes again.
void MarkNotMigrated(HKEY root, const std::string& name) {
  try {
    TRegistry reg;
    reg.SetRootKey(root);
    if (reg.OpenKey(Keyboard50(name), false)) reg.WriteString(SRegValue_Zentyp50NotMigrated, "1");
  } catch (const std::exception&) {
  }
}

void CopyValue(TRegistry& from, TRegistry& to, const std::string& name) {
  switch (from.GetDataType(name)) {
    case TRegDataType::rdString:
      to.WriteString(name, from.ReadString(name));
      break;
    case TRegDataType::rdExpandString:
      // Read like a plain string but written back with its own type; as a plain string, its
      // %variables% would no longer be marked for expansion.
      to.WriteExpandString(name, from.ReadString(name));
      break;
    case TRegDataType::rdInteger:
      to.WriteInteger(name, from.ReadInteger(name));
      break;
    case TRegDataType::rdBinary:
      to.WriteBinaryData(name, from.ReadBinaryData(name));
      break;
    default:  // a type the registry model never reads: nothing to carry over
      break;
  }
}

// The values of the 5.0 key that the 6.0 key takes over, each deleted from the 5.0 key as
// soon as it is copied.
void MigrateValues(HKEY root, bool allValues) {
  TRegistry from;
  from.SetRootKey(root);
  if (!from.OpenKeyReadOnly(Key50())) return;
  TRegistry to;
  to.SetRootKey(root);
  if (!to.OpenKey(Key60(), true))
    throw Exception(Format("Unable to open the key %s", {SRegKey_Zentyp60}));
  TStringList names;
  // The current user's values all move; for all users only the root keyboard admin path does. The
  // names are collected before the loop because the loop deletes values from the same key, which
  // would upset an enumeration still under way.
  if (allValues)
    from.GetValueNames(names);
  else if (from.ValueExists(SRegValue_RootKeyboardAdminPath))
    names.Add(SRegValue_RootKeyboardAdminPath);
  for (int i = 0; i < names.Count(); ++i) {
    const std::string& name = names[i];
    // Neither copied nor deleted here, and not counted as a failure; such a value goes only when
    // the whole key does.
    if (from.GetDataType(name) == TRegDataType::rdUnknown) continue;
    if (allValues)
      CopyValue(from, to, name);
    else
      to.WriteString(name, from.ReadString(name));
    // Forget50 opens the key again for writing, since from holds it read-only.
    Forget50(root, "", name.c_str());
  }
}

bool Migrate(HKEY root, bool allUsers, bool again, TAppInstallLog* log) {
  // The migration of one root is one operation in the registry.
  TRegistryGroup group(false);
  {
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(Key50())) return true;
  }
  bool complete = Piece(log, SettingsText, [&] { MigrateValues(root, !allUsers); });
  TStringList names;
  complete &= Piece(log, SettingsText, [&] {
    TRegistry keyboards;
    keyboards.SetRootKey(root);
    if (keyboards.OpenKeyReadOnly(Key50(SRegSubKey_InstalledKeyboards)))
      keyboards.GetKeyNames(names);
  });
  for (int i = 0; i < names.Count(); ++i) {
    const std::string name = names[i];
    if (!again && MarkedNotMigrated(root, name)) {
      if (log) log->Log(Format(SKeyboardSkipped, {name}));
      complete = false;
      continue;
    }
    const bool migrated = Piece(
        log,
        [&](const std::string& error) {
          return Format(SKeyboardNotMigrated, {name, error});
        },
        [&] {
          MigrateKeyboard(allUsers, name);
          ForgetKeyboard50(root, name);
        });
    if (!migrated) MarkNotMigrated(root, name);
    complete &= migrated;
  }
  // A 5.0 key without keyboards goes too once its values are carried over.
  if (complete) {
    TRegistry reg;
    reg.SetRootKey(root);
    reg.DeleteKey(Key50());
  }
  return true;
}

}  // namespace

void MigrateKeyboard(bool AllUsers, const std::string& Name) {
  const HKEY root = AllUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  TRegistry old;
  old.SetRootKey(root);
  if (!old.OpenKeyReadOnly(Keyboard50(Name))) return;
  // Everything is read, and the description rewritten, before the first registry write: a
  // keyboard that cannot be migrated leaves no half of itself in the 6.0 key.
  const std::string file = ReadOptional(old, SRegValue_ZentypFile);
  if (AllUsers && file.empty()) return;
  const std::string id = ReadOptional(old, SRegValue_ZentypKeyboardID);
  std::string hotkey, runtimeId;
  if (!AllUsers) {
    hotkey = ReadOptional(old, SRegValue_Zentyp50Hotkey);
    runtimeId = ReadOptional(old, SRegValue_ZentypID);
  }
  old.CloseKey();

  const std::string infFile = file.empty() ? "" : ExtractFilePath(file) + "ztp.inf";
  const bool package = !infFile.empty() && FileExists(infFile);
  std::string description;
  if (package) {
    TZTPInfFile inf;
    inf.FileName = infFile;
    inf.LoadIni();
    inf.SaveIni();
    description = inf.Info().Desc("name");
    if (description.empty()) description = Name;
  }

  TRegistry reg;
  reg.SetRootKey(root);
  if (!AllUsers) {
    if (reg.OpenKey(Key60(SRegSubKey_ActiveKeyboards), true) && !runtimeId.empty())
      reg.WriteString(runtimeId, Name);
    if (reg.OpenKey(Key60(std::string(SRegSubKey_ActiveKeyboards) + "\\" + Name), true)) {
      reg.WriteString(SRegValue_ZentypActiveHotkey, hotkey.empty() ? "0" : hotkey);
      if (!runtimeId.empty()) reg.WriteString(SRegValue_ZentypID, runtimeId);
    }
  }
  if (file.empty()) return;
  if (package) {
    if (!reg.OpenKey(Key60(std::string(SRegSubKey_InstalledPackages) + "\\" + Name), true)) return;
    reg.WriteString(SRegValue_PackageDescription, description);
    reg.WriteString(SRegValue_PackageInfFile, infFile);
  }
  if (!reg.OpenKey(Key60(std::string(SRegSubKey_InstalledKeyboards) + "\\" + Name), true)) return;
  reg.WriteString(SRegValue_ZentypFile, file);
  if (!id.empty()) reg.WriteString(SRegValue_ZentypKeyboardID, id);
  if (package) reg.WriteString(SRegValue_PackageName, Name);
}

bool MigrateLocalMachine(TAppInstallLog* Log) {
  return Migrate(HKEY_LOCAL_MACHINE, true, false, Log);
}

bool MigrateCurrentUser(TAppInstallLog* Log, bool Again) {
  return Migrate(HKEY_CURRENT_USER, false, Again, Log);
}

}  // namespace zt
