/*
 * Holds the user's options in memory and moves them to and from the registry. The constructor
 * builds one entry per table row, and only then can ApplyEnabled look entries up by number. Load
 * and Save let entries with a registry name handle themselves in the product key, then treat the
 * Run entry, the association check and the supplementary character setting one by one. Neither of
 * them looks at Enabled, which only tells whether an option can be changed.
 */
#include "core/zentyp_options.h"

#include "core/os_version.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/registry/registry.h"

namespace zt {

// The rows for options 3, 4, 5, 6 and 10 must stay, since the methods below use what Option
// returns for them without a null test. The array size must match the rows too: a missing row
// would be zero-filled, and its null name cannot initialise a std::string.
const std::array<TZentypOptionInfo, 12> ZentypOptionInfo = {{
    {zoHotkeysAreToggles, regnames::SRegValue_HotkeysAreToggles, false},
    {zoSimulateAltGr, regnames::SRegValue_SimulateAltGr, false},
    {zoStartWithWindows, "", false},
    {zoShowStartup, regnames::SRegValue_ShowZentypStartup, true},
    {zoShowLanguageIndicator, regnames::SRegValue_ShouldStartInternat, false},
    {zoCheckAssociations, "", true},
    {zoShowVisualKeyboard, regnames::SRegValue_ShowVisualKeyboard, false},
    {zoStartMenuAsSubfolders, regnames::SRegValue_CreateStartMenuAsSubfolders, false},
    {zoCreateUninstallEntries, regnames::SRegValue_CreateUninstallEntries, true},
    {zoSupplementaryCharacters, "", false},
    {zoUnknownLanguage, regnames::SRegValue_UnknownLanguage, false},
    {zoDebug, regnames::SRegValue_Debug, false},
}};

// The options stand in the order of ZentypOptionInfo, but the four headings shift the positions:
// option 3 is at index 4 here and at index 2 there. Match rows by OptionType, not by index.
const std::array<TZentypOptionText, 16> ZentypOptionText = {{
    {0, "General"},
    {zoHotkeysAreToggles, "Keyboard hotkeys toggle keyboard activation"},
    {zoSimulateAltGr, "Simulate AltGr with Ctrl+Alt"},
    {0, "Startup"},
    {zoStartWithWindows, "Start Zentyp with Windows"},
    {zoShowStartup, "Show Zentyp splash screen"},
    {zoShowLanguageIndicator, "Show language indicator"},
    {zoCheckAssociations, "Check file associations"},
    {zoShowVisualKeyboard, "Show visual keyboard"},
    {0, "Keyboard installation"},
    {zoStartMenuAsSubfolders, "Create Start Menu folders under 'Quenderwick Zentyp' folder"},
    {zoCreateUninstallEntries, "List keyboards in 'Add or Remove Programs' Control Panel applet"},
    {0, "Advanced"},
    {zoSupplementaryCharacters,
     "Turn on Unicode supplementary character display (requires restart)"},
    {zoUnknownLanguage, "Turn on 'Unknown' language"},
    {zoDebug, "Debugging"},
}};

namespace {

// "no check associations" is exactly the text "1": the user turned the association check off.
bool AssociationCheckOff(TRegistry& reg) {
  // The type is tested first, so a value that is not a string is not read as one and leaves the
  // check on.
  return reg.GetDataType(regnames::SRegValue_NoCheckAssociations) == TRegDataType::rdString &&
         reg.ReadString(regnames::SRegValue_NoCheckAssociations) == "1";
}

// "SURROGATE" holds 2 for on; other numbers mean off.
constexpr int32_t kSurrogateOn = 2;
constexpr int32_t kSurrogateOff = 0;

bool HasLanguagePack(TOSVersion v) {
  return v == osWin2000 || v == osWinXP;
}

// The result keeps its trailing backslash, which is why Load can append the program name directly.
std::string RuntimeFolder() {
  return ExtractFilePath(ParamStr(0));
}

// Windows paths cannot hold a double quote, so dropping every one undoes any quoting, ours
// or that of an older writer.
std::string StripQuotes(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != '"') result += c;
  return result;
}

}  // namespace

std::string ZentypRunValue(const std::string& Folder) {
  return "\"" + IncludeTrailingBackslash(Folder) + regnames::SRegValue_WindowsRun_Zentyp + "\"";
}

void TZentypOptionEntry::Load(TRegistry& Registry) {
  if (RegistryName.empty()) return;
  // A missing value resets the entry to its default instead of keeping what it held before.
  Value = Registry.ValueExists(RegistryName) ? Registry.ReadBool(RegistryName) : Default;
}

void TZentypOptionEntry::Save(TRegistry& Registry) {
  if (RegistryName.empty()) return;
  // Deleting loses nothing, because Load reads a missing value as the default. The splash screen
  // option, on by default, is therefore stored only while it is off.
  if (Value != Default)
    Registry.WriteInteger(RegistryName, static_cast<int32_t>(RegFlagToDword(Value)));
  else if (Registry.ValueExists(RegistryName))
    Registry.DeleteValue(RegistryName);
}

int TZentypOptionEntryList::IndexOfType(uint8_t OptionType) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i]->OptionType == OptionType) return i;
  return -1;
}

TZentypOptions::TZentypOptions() {
  for (const TZentypOptionInfo& info : ZentypOptionInfo) {
    auto entry = std::make_unique<TZentypOptionEntry>();
    entry->OptionType = info.OptionType;
    entry->RegistryName = info.RegistryName;
    entry->Default = info.Default;
    entry->Value = info.Default;
    entry->Enabled = true;
    entries_.Add(std::move(entry));
  }
  // This must follow the loop, as it looks up entries that the loop adds.
  ApplyEnabled();
}

TZentypOptionEntry* TZentypOptions::Option(uint8_t OptionType) {
  int i = entries_.IndexOfType(OptionType);
  return i < 0 ? nullptr : entries_.Items(i);
}

void TZentypOptions::ApplyEnabled() {
  Option(zoShowStartup)->Enabled = true;
  Option(zoShowLanguageIndicator)->Enabled = !IsTSFInstalled();
  bool languagePack = false;
  if (HasLanguagePack(GetOsVersion())) {
    TRegistry reg;
    // The key belongs to the machine, not to the user, so the root is changed before it is opened.
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Opening with creation allowed doubles as the test for write access. On other systems the
    // test is skipped and the option stays disabled.
    languagePack = reg.OpenKey(regnames::SRegKey_LanguagePack, true);
  }
  Option(zoSupplementaryCharacters)->Enabled = languagePack;
}

void TZentypOptions::Load() {
  {
    // Each block uses a TRegistry of its own, so its path starts at the root and not below the key
    // opened by the block before.
    TRegistry reg;
    if (reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60))
      for (const auto& entry : entries_)
        entry->Load(reg);
  }
  {
    TRegistry reg;
    bool on = false;
    if (reg.OpenKeyReadOnly(regnames::SRegKey_WindowsRun) &&
        reg.ValueExists(regnames::SRegValue_WindowsRun_Zentyp)) {
      std::string command = StripQuotes(reg.ReadString(regnames::SRegValue_WindowsRun_Zentyp));
      std::string runtime = RuntimeFolder() + regnames::SRegValue_WindowsRun_Zentyp;
      // The option counts as on only if the entry starts the program from the folder it now runs
      // in. An entry for C:\Old reads as off when this copy runs from C:\New. Quotes are dropped
      // and both paths expanded first, so a different spelling of the quoting does not matter.
      on = ExpandFileName(command) == ExpandFileName(runtime);
    }
    Option(zoStartWithWindows)->Value = on;
  }
  {
    TRegistry reg;
    // If the product key does not open, the association check counts as on, which is also its
    // default.
    bool check = true;
    if (reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60)) check = !AssociationCheckOff(reg);
    Option(zoCheckAssociations)->Value = check;
  }
  TZentypOptionEntry* surrogates = Option(zoSupplementaryCharacters);
  // On 2000 and XP a missing key or value leaves the entry as it was, which is off after
  // construction. Other systems set it to off outright.
  if (HasLanguagePack(GetOsVersion())) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(regnames::SRegKey_LanguagePack) &&
        reg.ValueExists(regnames::SRegValue_Surrogate))
      surrogates->Value = reg.ReadInteger(regnames::SRegValue_Surrogate) == kSurrogateOn;
  } else {
    surrogates->Value = false;
  }
}

void TZentypOptions::Save() {
  {
    TRegistry reg;
    if (reg.OpenKey(regnames::SRegKey_Zentyp60, true)) {
      // Entries without a registry name do nothing here; their values are written by the separate
      // steps that follow.
      for (const auto& entry : entries_)
        entry->Save(reg);
      // The association check reads "1" as off and anything else as on: a ticked row clears
      // only an "off" it finds, leaving other records of the value as they are.
      if (!Option(zoCheckAssociations)->Value)
        reg.WriteString(regnames::SRegValue_NoCheckAssociations, "1");
      else if (AssociationCheckOff(reg))
        reg.WriteString(regnames::SRegValue_NoCheckAssociations, "0");
    }
  }
  {
    TRegistry reg;
    if (reg.OpenKey(regnames::SRegKey_WindowsRun, true)) {
      // While the option is on, each save writes the path again, so the entry follows the program
      // when its folder changes.
      if (Option(zoStartWithWindows)->Value)
        reg.WriteString(regnames::SRegValue_WindowsRun_Zentyp, ZentypRunValue(RuntimeFolder()));
      else if (reg.ValueExists(regnames::SRegValue_WindowsRun_Zentyp))
        reg.DeleteValue(regnames::SRegValue_WindowsRun_Zentyp);
    }
  }
  if (HasLanguagePack(GetOsVersion())) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // A user without the right to change HKEY_LOCAL_MACHINE gets no key here and so keeps
    // the machine's setting; the option is disabled for such a user anyway.
    if (reg.OpenKey(regnames::SRegKey_LanguagePack, true))
      reg.WriteInteger(regnames::SRegValue_Surrogate,
                       Option(zoSupplementaryCharacters)->Value ? kSurrogateOn : kSurrogateOff);
  }
}

}  // namespace zt
