#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/registry/store.h"

namespace zt {

// One installed keyboard (of either root) with the current user's active state for it.
// Nothing but Name and AllUsers is valid before Load.
class TRegKeyboard {
 public:
  TRegKeyboard(const std::string& Name, bool AllUsers);

  // Reads the installed keyboard, the user's active state and the keyboard file. A keyboard
  // new to this user comes up loaded with its default hotkey and its Windows language set up.
  void Load();
  // Load from the installed key's values and the active key's (null when that key is
  // missing), read beforehand.
  void LoadFrom(const std::vector<RegistryStore::Value>* installed,
                const std::vector<RegistryStore::Value>* active);
  // Writes the user's active state: "zentyp id" (only while loaded) and the active hotkey.
  void Save();
  // HotkeyState of ActiveHotkey: 0 usable, 1 needs Ctrl or Alt, 2 key not usable.
  uint8_t GetHotkeyState() const;
  void AssignActiveState(const TRegKeyboard& Source);
  // Makes sure the user's Windows layout list holds an input locale of DefaultLanguageID and
  // records what it added, so that RemoveActiveKeyboard can undo it.
  void InstallLanguage();

  bool AllUsers;
  uint32_t DefaultHotkey = 0;
  std::string ZentypFile;
  uint32_t ZentypKeyboardID = 0;
  std::string PackageName;
  std::string PackageDescription;
  uint32_t DefaultLanguageID = 0;
  bool Loaded = false;
  int32_t ZentypID = -1;
  uint32_t ActiveHotkey = 0;
  std::string Name;
  std::string KeyboardName;
  uint8_t Encodings = 0;  // keCodePage, keUnicode
  bool HasVisualKeyboard = false;
};

// Every installed keyboard of both roots, owned, in the order of Sort. Callers create a list,
// Load, RemoveStaleAndSave; then may edit Loaded and ActiveHotkey and Save.
class TRegKeyboardList {
 public:
  int Add(std::unique_ptr<TRegKeyboard> Item);
  TRegKeyboard& Items(int Index) const { return *items_.at(static_cast<size_t>(Index)); }
  int Count() const { return static_cast<int>(items_.size()); }

  // Adds every installed keyboard (all users first, then the user's own; a name under both
  // roots gives two entries), undoes the set-up of keyboards that went away, then sorts. The
  // registry is read in one group (TRegistryGroup), and Save writes in one.
  void Load();
  // Numbers the loaded keyboards 0..n-1 in list order, saves each, rewrites the numbered
  // values of "Active Keyboards" and tells the runtime.
  void Save();
  // The first keyboard whose Name matches without regard to case; -1 when none.
  int IndexOfName(const std::string& Name) const;
  // By Name in lower case, ordinal.
  void Sort();
  // Deletes the user's active entries of keyboards no longer installed (leaving the Windows
  // layouts alone), then Save.
  void RemoveStaleAndSave();
  // Takes Loaded and ActiveHotkey from the keyboards of Other that this list holds by name.
  void CopyActiveState(const TRegKeyboardList& Other);

 private:
  // Save's registry writes, without the notice to the runtime.
  void SaveKeys();
  // The keyboards' names folded as the registry folds them (SameText's rule), for tests of
  // many names at once.
  std::unordered_set<std::string> FoldedNames() const;

  std::vector<std::unique_ptr<TRegKeyboard>> items_;
};

}  // namespace zt
