/*
 * Writes the starting contents of a new registry store: keyboard layouts, the program folder, the
 * user's locale and the preloaded layout. One constant table feeds the layout keys, the list of
 * layout files and the choice of the user's layout, so the preloaded id has a layout key behind
 * it. Keys are made through store calls that create whatever part of a path is missing. The step
 * that adds the Fonts keys stands alone because the upgrade of an older store runs it too.
 */
#include "platform/registry/seed.h"

#include <string>

#include "platform/keyboard_layouts.h"
#include "platform/registry/store.h"
#include "platform/rtl.h"

namespace zt {
namespace {

// "Software\Classes" gives two names. A leading, trailing or doubled backslash would give an empty
// name, which the store refuses, so the paths here must have none.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = path.find('\\', start);
    // For the last name end is npos; the count is then larger than what is left, and substr stops
    // at the end of the string.
    parts.push_back(path.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// Returns the id of the last key on the path. Keys that exist already are kept as they are, so
// calling it twice is harmless.
RegistryStore::KeyId Key(RegistryStore& store, HKEY hive, const std::string& path) {
  return store.CreatePath(store.HiveKey(hive), Split(path));
}

void String(RegistryStore& store, RegistryStore::KeyId key, const std::string& name,
            const std::string& text) {
  // The text is stored without a terminating NUL, as TRegistry's own string writes do.
  store.WriteValue(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The Windows keyboard layouts of the machine: the common ones, a few variants (with their
// "Layout Id") and a few input-method layouts. Layout ids stay far below the range that the
// product's own layouts take.
struct SeedLayout {
  // Eight hex digits, compared as exact text with what IntToHex makes, so the case of the letters
  // matters.
  const char* id;
  const char* text;
  const char* file;
  const char* layoutId;  // variants only
  const char* imeFile;   // input-method layouts only
};
// SeedRegistry makes a key for each row, and SeedLayoutFiles lists each row's file, so a new row
// reaches both.
constexpr SeedLayout kLayouts[] = {
    {"00000401", "Arabic (101)", "KBDA1.DLL", nullptr, nullptr},
    {"00000402", "Bulgarian", "KBDBU.DLL", nullptr, nullptr},
    {"00000404", "Chinese (Traditional) - US Keyboard", "KBDUS.DLL", nullptr, nullptr},
    {"00000405", "Czech", "KBDCZ.DLL", nullptr, nullptr},
    {"00000406", "Danish", "KBDDA.DLL", nullptr, nullptr},
    {"00000407", "German", "KBDGR.DLL", nullptr, nullptr},
    {"00000408", "Greek", "KBDHE.DLL", nullptr, nullptr},
    {"00000409", "US", "KBDUS.DLL", nullptr, nullptr},
    {"0000040A", "Spanish", "KBDSP.DLL", nullptr, nullptr},
    {"0000040B", "Finnish", "KBDFI.DLL", nullptr, nullptr},
    {"0000040C", "French", "KBDFR.DLL", nullptr, nullptr},
    {"0000040D", "Hebrew", "KBDHEB.DLL", nullptr, nullptr},
    {"0000040E", "Hungarian", "KBDHU.DLL", nullptr, nullptr},
    {"0000040F", "Icelandic", "KBDIC.DLL", nullptr, nullptr},
    {"00000410", "Italian", "KBDIT.DLL", nullptr, nullptr},
    {"00000411", "Japanese", "KBDJPN.DLL", nullptr, nullptr},
    {"00000412", "Korean", "KBDKOR.DLL", nullptr, nullptr},
    {"00000413", "Dutch", "KBDNE.DLL", nullptr, nullptr},
    {"00000414", "Norwegian", "KBDNO.DLL", nullptr, nullptr},
    {"00000415", "Polish (Programmers)", "KBDPL1.DLL", nullptr, nullptr},
    {"00000416", "Portuguese (Brazilian ABNT)", "KBDBR.DLL", nullptr, nullptr},
    {"00000418", "Romanian", "KBDRO.DLL", nullptr, nullptr},
    {"00000419", "Russian", "KBDRU.DLL", nullptr, nullptr},
    {"0000041A", "Croatian", "KBDCR.DLL", nullptr, nullptr},
    {"0000041B", "Slovak", "KBDSL.DLL", nullptr, nullptr},
    {"0000041D", "Swedish", "KBDSW.DLL", nullptr, nullptr},
    {"0000041F", "Turkish Q", "KBDTUQ.DLL", nullptr, nullptr},
    {"00000422", "Ukrainian", "KBDUR.DLL", nullptr, nullptr},
    {"00000804", "Chinese (Simplified) - US Keyboard", "KBDUS.DLL", nullptr, nullptr},
    {"00000807", "Swiss German", "KBDSG.DLL", nullptr, nullptr},
    {"00000809", "United Kingdom", "KBDUK.DLL", nullptr, nullptr},
    {"0000080A", "Latin American", "KBDLA.DLL", nullptr, nullptr},
    {"0000080C", "Belgian French", "KBDBE.DLL", nullptr, nullptr},
    {"00000816", "Portuguese", "KBDPO.DLL", nullptr, nullptr},
    {"0000100C", "Swiss French", "KBDSF.DLL", nullptr, nullptr},
    {"00010407", "German (IBM)", "KBDGR1.DLL", "0012", nullptr},
    {"00010408", "Greek (220)", "KBDHE220.DLL", "0003", nullptr},
    {"00010409", "United States-Dvorak", "KBDDV.DLL", "0002", nullptr},
    {"00010419", "Russian (Typewriter)", "KBDRU1.DLL", "0008", nullptr},
    {"0001041F", "Turkish F", "KBDTUF.DLL", "0014", nullptr},
    {"00020408", "Greek (319)", "KBDHE319.DLL", "0004", nullptr},
    {"00020409", "United States-International", "KBDUSX.DLL", "0001", nullptr},
    {"E0010411", "Japanese Input System (MS-IME2002)", "KBDJPN.DLL", nullptr, "IMJP81.IME"},
    {"E0010412", "Korean Input System (IME 2000)", "KBDKOR.DLL", nullptr, "IMEKR61.IME"},
    {"E00E0804", "Chinese (Simplified) - Microsoft Pinyin IME 3.0", "KBDUS.DLL", nullptr,
     "PINTLGNT.IME"},
};

// Pads the language to eight digits: 0x0407 becomes "00000407". Variants such as 00010407 and the
// input-method rows have a nonzero upper half, so a 16-bit language cannot match them.
bool HasPlainLayout(uint32_t language) {
  std::string id = IntToHex(language, 8);
  for (const SeedLayout& layout : kLayouts)
    if (id == layout.id) return true;
  return false;
}

// The layout of the host's language: its own, else that of its primary language with the
// first sublanguage (de_AT gets German), else United States English.
uint32_t HostLayout(uint16_t language) {
  // Language 0 skips both lookups and ends at the United States layout.
  if (language != 0 && HasPlainLayout(language)) return language;
  // The low ten bits are the primary language, and 0x400 is sublanguage 1. Austrian German,
  // 0x0C07, has the primary language 0x07 and so becomes 0x0407, which the table holds.
  uint32_t primary = (language & 0x3FFu) | 0x400u;
  if (language != 0 && HasPlainLayout(primary)) return primary;
  return 0x0409;
}

}  // namespace

// Keeps the order of first appearance. KBDUS.DLL is named by four rows and comes out once, at the
// place of the row 00000404.
std::vector<std::string> SeedLayoutFiles() {
  std::vector<std::string> files;
  for (const SeedLayout& layout : kLayouts) {
    bool seen = false;
    for (const std::string& f : files)
      seen = seen || SameText(f, layout.file);
    if (!seen) files.push_back(layout.file);
  }
  return files;
}

// Needs the tables and both hive rows in place, so CreateSchema calls it after making them. An
// exception here undoes the whole set-up, because the transaction around it is not committed.
void SeedRegistry(RegistryStore& store) {
  // With this key present, HKEY_CLASSES_ROOT resolves from the start, even for calls that may not
  // create it.
  Key(store, HKEY_LOCAL_MACHINE, "Software\\Classes");
  String(store, Key(store, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion"),
         "ProgramFilesDir", "C:\\Program Files");
  RegistryStore::KeyId layouts =
      Key(store, HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\keyboard layouts");
  for (const SeedLayout& layout : kLayouts) {
    RegistryStore::KeyId key = store.CreateSubKey(layouts, layout.id);
    String(store, key, "Layout Text", layout.text);
    String(store, key, "Layout File", layout.file);
    // A layout without this value gets none at all, rather than an empty one, so a reader finds it
    // missing.
    if (layout.layoutId) String(store, key, "Layout Id", layout.layoutId);
    if (layout.imeFile) String(store, key, "IME File", layout.imeFile);
  }

  // The user's language and layout list come from the host's locale, as a Windows set up in
  // that language would have them. The list takes the NT form, that of the XP this seed makes.
  uint16_t language = LangIDFromLocale(HostLocale());
  // Keeps the exact language even where no layout matches it: for 0x0C07 the locale is 00000C07,
  // while the preload entry below gets 00000407.
  String(store, Key(store, HKEY_CURRENT_USER, "Control Panel\\International"), "Locale",
         IntToHex(language != 0 ? language : 0x0409, 8));
  // Value names in this list are numbers counted from 1; the seed fills just the first entry.
  String(store, Key(store, HKEY_CURRENT_USER, "keyboard layout\\preload"), "1",
         IntToHex(HostLayout(language), 8));
  // Created without values: the key exists, but no layout is substituted.
  Key(store, HKEY_CURRENT_USER, "keyboard layout\\substitutes");
  // A new store is marked with the current version straight away and so skips the upgrade; what
  // the upgrade adds must be added here.
  SeedSecondLayout(store);
}

void SeedSecondLayout(RegistryStore& store) {
  // The NT family keeps the installed fonts in the first, the Windows 95 family in the second.
  Key(store, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
  // Both keys start empty, and each is made whichever Windows family is emulated.
  Key(store, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts");
}

}  // namespace zt
