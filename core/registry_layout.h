#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The registry schema of the product: every key and value name it reads or writes, in one
// place, and the text forms its numbers are stored in.
namespace zt::regnames {

// Product keys (relative to HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER).
inline constexpr const char* SRegKey_Zentyp = "Software\\Quenderwick\\Zentyp";
inline constexpr const char* SRegKey_Quenderwick = "Software\\Quenderwick";
inline constexpr const char* SRegKey_Zentyp60 = "Software\\Quenderwick\\Zentyp\\6.0";
inline constexpr const char* SRegKey_Zentyp50 = "Software\\Quenderwick\\Zentyp\\5.0";
inline constexpr const char* SRegKey_ZentypDeveloper60 =
    "Software\\Quenderwick\\Zentyp Developer\\6.0";

// Subkeys of the product key.
inline constexpr const char* SRegSubKey_InstalledKeyboards = "Installed Keyboards";
inline constexpr const char* SRegSubKey_InstalledPackages = "Installed Packages";
inline constexpr const char* SRegSubKey_ActiveKeyboards = "Active Keyboards";
inline constexpr const char* SRegSubKey_ActiveLanguages = "Active Languages";
inline constexpr const char* SRegSubKey_Addins = "Add-ins";

// All-users product key.
inline constexpr const char* SRegValue_RootPath = "root path";
inline constexpr const char* SRegValue_RootKeyboardAdminPath = "root keyboard admin path";
inline constexpr const char* SRegValue_RootKeyboardUserPath = "root keyboard user path";
inline constexpr const char* SRegValue_UnknownLanguage = "unknown language";
// The files the setup copied into the product folder: their names, separated by "|".
inline constexpr const char* SRegValue_ProductFiles = "product files";

// Per-user product key: options and settings.
inline constexpr const char* SRegValue_HotkeysAreToggles = "hotkeys are toggles";
inline constexpr const char* SRegValue_SimulateAltGr = "simulate altgr";
inline constexpr const char* SRegValue_ShowZentypStartup = "show zentyp startup";
inline constexpr const char* SRegValue_ShouldStartInternat = "should start internat";
inline constexpr const char* SRegValue_ShowVisualKeyboard = "show visual keyboard";
inline constexpr const char* SRegValue_CreateStartMenuAsSubfolders =
    "create start menu as subfolders";
inline constexpr const char* SRegValue_CreateUninstallEntries = "create uninstall entries";
inline constexpr const char* SRegValue_Debug = "debug";
inline constexpr const char* SRegValue_ZentypHotkey = "zentyp hotkey";
inline constexpr const char* SRegValue_UnderlyingLayout = "underlying layout";
inline constexpr const char* SRegValue_UseAdvancedInstall = "use advanced install";
inline constexpr const char* SRegValue_NoCheckAssociations = "no check associations";
inline constexpr const char* SRegValue_FadeVisualKeyboard = "fade visual keyboard";
inline constexpr const char* SRegValue_VisualKeyboardKeyCap = "visual keyboard key cap";

// Installed keyboard.
inline constexpr const char* SRegValue_ZentypFile = "zentyp file";
inline constexpr const char* SRegValue_ZentypKeyboardID = "zentyp keyboard id";
inline constexpr const char* SRegValue_DefaultLanguageID = "default language id";
inline constexpr const char* SRegValue_ZentypDefaultHotkey = "zentyp default hotkey";
inline constexpr const char* SRegValue_PackageName = "package name";
inline constexpr const char* SRegValue_VisualKeyboard = "visual keyboard";

// Installed package.
inline constexpr const char* SRegValue_PackageInfFile = "package inf file";
inline constexpr const char* SRegValue_PackageDescription = "package description";

// Add-ins.
inline constexpr const char* SRegValue_AddinName = "addin name";
inline constexpr const char* SRegValue_AddinFileName = "addin file name";
inline constexpr const char* SRegValue_AddinPackage = "addin package";

// Active keyboard of a user.
inline constexpr const char* SRegValue_ZentypID = "zentyp id";
inline constexpr const char* SRegValue_ZentypActiveHotkey = "zentyp active hotkey";
inline constexpr const char* SRegValue_ZentypInstalledLanguage = "zentyp installed language";

// 5.0 keyboards (read by the migration).
inline constexpr const char* SRegValue_Zentyp50Hotkey = "zentyp hotkey";
// Written by the migration: the keyboard could not be migrated, and the user was told.
inline constexpr const char* SRegValue_Zentyp50NotMigrated = "zentyp not migrated";

// Windows keys.
inline constexpr const char* SRegKey_KeyboardLayouts =
    "System\\CurrentControlSet\\Control\\keyboard layouts";
inline constexpr const char* SRegValue_ZentypInstall = "zentyp install";
inline constexpr const char* SRegValue_LayoutFile = "layout file";
inline constexpr const char* SRegValue_LayoutText = "layout text";
inline constexpr const char* SRegValue_LayoutID = "layout id";
inline constexpr const char* SRegKey_UnknownLayout = "000005FE";
inline constexpr const char* SRegKey_KeyboardLayoutPreload = "keyboard layout\\preload";
inline constexpr const char* SRegKey_KeyboardLayoutSubstitutes = "keyboard layout\\substitutes";
inline constexpr const char* SRegKey_WindowsRun =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* SRegValue_WindowsRun_Zentyp = "zentyp.exe";
inline constexpr const char* SRegKey_LanguagePack =
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\LanguagePack";
inline constexpr const char* SRegValue_Surrogate = "SURROGATE";
inline constexpr const char* SRegKey_Uninstall =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* SRegKey_UninstallProduct =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenderwick Zentyp 6.0";
inline constexpr const char* SRegKey_UninstallDeveloper =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zentyp Developer 6.0";
inline constexpr const char* SRegValue_DisplayName = "DisplayName";
inline constexpr const char* SRegValue_UninstallString = "UninstallString";
inline constexpr const char* SRegKey_FontsNT =
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
inline constexpr const char* SRegKey_Fonts9x =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
inline constexpr const char* SRegKey_TSFThreadManager =
    "CLSID\\{529A9E6B-6587-4F23-AB9E-9C7D683E3C50}";
inline constexpr const char* SRegKey_WindowsCurrentVersion =
    "Software\\Microsoft\\Windows\\CurrentVersion";
inline constexpr const char* SRegValue_ProgramFilesDir = "ProgramFilesDir";

}  // namespace zt::regnames

namespace zt {

// The text forms numbers take in the registry. Writers give exactly the stored form;
// readers accept what other programs may have written and give nullopt for anything else,
// so that callers substitute their stated default.
std::string RegDecimalToStr(int32_t value);  // "-12", "0", "262177"
std::optional<int32_t> RegStrToDecimal(const std::string& text);
std::string RegHex8ToStr(uint32_t value);                      // "000105FE"
std::string RegHex4ToStr(uint32_t value);                      // "00C1"
std::optional<uint32_t> RegStrToHex(const std::string& text);  // any case, 1 to 8 digits
// The flag form is REG_DWORD: any non-zero value is on.
inline uint32_t RegFlagToDword(bool on) {
  return on ? 1 : 0;
}
inline bool RegDwordToFlag(uint32_t value) {
  return value != 0;
}

// Reading a form with its default in one step.
inline int32_t RegStrToDecimalDef(const std::string& text, int32_t def) {
  return RegStrToDecimal(text).value_or(def);
}
inline uint32_t RegStrToHexDef(const std::string& text, uint32_t def) {
  return RegStrToHex(text).value_or(def);
}

}  // namespace zt
