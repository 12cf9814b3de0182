/*
 * Assembles a complete sample package in memory: the description first, then two keyboards, a
 * visual keyboard and the readme, all packed into one archive. File names tie the parts together,
 * so a name used in the description must match the one given to Add.
 */
#include "tests/support/sample_package.h"

#include "tests/support/package_archive_writer.h"
#include "tests/support/ztx_writer.h"
#include "tests/support/zvk_writer.h"

namespace zt::test {
namespace {

// Combined with a letter's code to make a hotkey: 0x60000 | 'L' (0x4C) is 0x6004C.
const uint32_t kCtrlShift = 0x60000;
// The text names both hotkeys, so it has to change along with the HotKey calls below.
const char* const kReadme =
    "Zentyp Sample Keyboards\r\n"
    "=======================\r\n"
    "\r\n"
    "Two small keyboards to try Zentyp with:\r\n"
    "\r\n"
    "- Sample Latin (English, Ctrl+Shift+L), for ANSI and Unicode programs;\r\n"
    "- Sample Greek (Greek, Ctrl+Shift+G), for Unicode programs, with a visual keyboard.\r\n"
    "\r\n"
    "Tick or untick them, and change their hotkeys, on the Keyboards page of Zentyp\r\n"
    "Configuration.\r\n";

}  // namespace

std::string SamplePackage() {
  PackageArchiveWriter package;
  package.inf.Package("ReadMeFile", "readme.txt")
      .StartMenu("Zentyp Sample Keyboards", true, true)
      .StartMenuEntry("Sample Keyboards readme", "readme.txt", "")
      .Info("Name", "Zentyp Sample Keyboards", "")
      .Info("Version", "1.0", "");
  package.Add("samplelatin.ztx", ZtxWriter()
                                     .LanguageID(0x0409)
                                     .HotKey(kCtrlShift | 'L')
                                     .Groups(1, 0, 0)
                                     .Texts("Sample Latin", "(c) Zentyp samples", "")
                                     .Build());
  package.Add("samplegreek.ztx", ZtxWriter()
                                     .LanguageID(0x0408)
                                     .HotKey(kCtrlShift | 'G')
                                     .Groups(1, -1, 0)
                                     .Texts("Sample Greek", "(c) Zentyp samples", "")
                                     .Build());
  // The Unicode set, unshifted.
  ZvkWriter vk;
  // The same base name as samplegreek.ztx, the keyboard this one belongs to.
  vk.AssociatedKeyboard("samplegreek");
  const char16_t* letters = u"\u03b1\u03b2\u03c8\u03b4\u03b5\u03c6\u03b3\u03b7";
  // The bound must equal the number of letters. Keys A to H take them in order, so i = 2 puts psi
  // on C.
  for (int i = 0; i < 8; ++i)
    vk.Key(0x02, 0, static_cast<uint16_t>('A' + i), std::u16string(1, letters[i]), "");
  package.Add("samplegreek.zvk", vk.Build());
  package.Add("readme.txt", kReadme);
  return package.Zip().Build();
}

}  // namespace zt::test
