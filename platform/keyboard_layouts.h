#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// An input-locale handle: the language id in the low word; the high word names the layout
// (the layout's own low word, F000 plus its "Layout Id" for a variant). An input-method
// layout's handle is its layout id itself (E0010411). Always an unsigned 32-bit number.
using HKL = uint32_t;

// Flags of LoadKeyboardLayout that the emulated machine acts on; others are accepted and
// ignored.
inline constexpr uint32_t KLF_SUBSTITUTE_OK = 0x00000002;

// Loads the layout named by `klid` (8 hexadecimal digits, any case) into the user's session.
// With KLF_SUBSTITUTE_OK a substitute of HKEY_CURRENT_USER "keyboard layout\substitutes"
// stands in for the layout, while the language stays that of `klid`. A layout that is loaded
// already is not loaded twice. Returns the input-locale handle, or 0 (ERROR_FILE_NOT_FOUND)
// when the machine has no such layout, or ERROR_INVALID_PARAMETER for a malformed id.
HKL LoadKeyboardLayout(const std::string& klid, uint32_t flags);
// Removes a loaded input locale: the one whose handle is `hkl`, else the one that was loaded
// by the layout id `hkl`, so that the id a caller loaded also unloads it. False
// (ERROR_INVALID_PARAMETER) when neither is loaded.
bool UnloadKeyboardLayout(HKL hkl);
// The session's loaded input locales, in the order they were loaded.
std::vector<HKL> GetKeyboardLayoutList();
// The user's active input locale: the first of the loaded list (the emulated machine has one
// input thread, so `thread` is not looked at).
HKL GetKeyboardLayout(uint32_t thread);
// The 8 hexadecimal digits of the id that the active input locale was loaded by.
std::string GetKeyboardLayoutName();
// The layout id (a key under "keyboard layouts") that a handle names, found as handles are
// formed: F000 plus a "Layout Id" in the high word names the variant of that id, another high
// word the layout of that number; an input-method handle is its own id. 0 when the machine
// has no such layout.
uint32_t LayoutIdOfHandle(HKL hkl);
// The layout id a loaded input locale was loaded by (D0010407 for one that a preload entry
// D0010407 loaded); 0 when `hkl` is not loaded. Not a Windows call: Control Panel's stand-in
// uses it to find the preload entry of a layout it removes.
uint32_t LoadedLayoutId(HKL hkl);
// True for the handle of an input-method layout that the machine has.
bool ImmIsIME(HKL hkl);
// The language of the user's locale (HKEY_CURRENT_USER "Control Panel\International",
// "Locale"); United States English when that is missing or not a number.
uint16_t GetUserDefaultLangID();

// The Windows language id of a POSIX locale name ("de_AT.UTF-8@euro" gives 0x0C07); 0 for
// "C", "POSIX", '' and names the locale data does not know.
uint16_t LangIDFromLocale(const std::string& locale);
// The host's locale name: LC_ALL, else LANG; '' when neither is set.
std::string HostLocale();

}  // namespace zt
