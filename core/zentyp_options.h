#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zt {

class TRegistry;

// The option numbers (OptionType); 0 marks a heading row of the option text table.
inline constexpr uint8_t zoHotkeysAreToggles = 1;
inline constexpr uint8_t zoSimulateAltGr = 2;
inline constexpr uint8_t zoStartWithWindows = 3;
inline constexpr uint8_t zoShowStartup = 4;
inline constexpr uint8_t zoShowLanguageIndicator = 5;
inline constexpr uint8_t zoCheckAssociations = 6;
inline constexpr uint8_t zoShowVisualKeyboard = 7;
inline constexpr uint8_t zoStartMenuAsSubfolders = 8;
inline constexpr uint8_t zoCreateUninstallEntries = 9;
inline constexpr uint8_t zoSupplementaryCharacters = 10;
inline constexpr uint8_t zoUnknownLanguage = 11;
inline constexpr uint8_t zoDebug = 12;

// One row of the option table. RegistryName is '' for an option kept outside the per-user
// product key (3: the Run entry, 10: "SURROGATE") or kept in a value of its own (6: "no check
// associations").
struct TZentypOptionInfo {
  uint8_t OptionType;
  const char* RegistryName;
  bool Default;
};
extern const std::array<TZentypOptionInfo, 12> ZentypOptionInfo;

// One row of the options list: a heading (OptionType 0) or an option.
struct TZentypOptionText {
  uint8_t OptionType;
  const char* Text;
};
extern const std::array<TZentypOptionText, 16> ZentypOptionText;

class TZentypOptionEntry {
 public:
  std::string RegistryName;
  uint8_t OptionType = 0;
  bool Value = false;
  bool Default = false;
  bool Enabled = true;  // whether the option can be changed on this system

  // Read or write this entry's flag in the open key; an entry without a RegistryName is left
  // alone. A value equal to the default is deleted rather than stored. A stored value that is
  // not REG_DWORD raises the registry's ERegistryException.
  void Load(TRegistry& Registry);
  void Save(TRegistry& Registry);
};

class TZentypOptionEntryList {
 public:
  void Add(std::unique_ptr<TZentypOptionEntry> Entry) { items_.push_back(std::move(Entry)); }
  TZentypOptionEntry* Items(int Index) const { return items_.at(Index).get(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // The index of the first entry of that number, or -1.
  int IndexOfType(uint8_t OptionType) const;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TZentypOptionEntry>> items_;
};

// The user's options: one entry per row of ZentypOptionInfo, in table order, at its default
// and with the system-dependent enabled states applied.
class TZentypOptions {
 public:
  TZentypOptions();

  TZentypOptionEntryList& Entries() { return entries_; }
  const TZentypOptionEntryList& Entries() const { return entries_; }

  // Recomputes Enabled: option 5 only without the text services, option 10 only on Windows
  // 2000 and XP for a user who may write (and so creates) the LanguagePack key.
  void ApplyEnabled();
  // nullptr when there is no entry of that number.
  TZentypOptionEntry* Option(uint8_t OptionType);

  // From the per-user product key, the user's Run entry and, on 2000 and XP, "SURROGATE".
  // Keys that do not open are skipped; a flag stored with another type raises.
  void Load();
  // Back to the same places; "SURROGATE" is written on every save where the key opens.
  void Save();

 private:
  TZentypOptionEntryList entries_;
};

// The data of the per-user Run value "zentyp.exe" that starts the runtime of the product in
// Folder at logon: its path in double quotes, so that a folder with blanks (Program Files)
// is not split into a program and arguments. Everyone who writes that value uses this.
std::string ZentypRunValue(const std::string& Folder);

}  // namespace zt
