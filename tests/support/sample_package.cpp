/*
 * Builds a complete sample package in memory: two keyboards, a visual keyboard for the Greek one
 * and a readme, packed as one archive. The package description is filled first, then each file is
 * built by its writer and added under the name by which the description and the other files refer
 * to it.
 */
#include "tests/support/sample_package.h"

#include "tests/support/package_archive_writer.h"
#include "tests/support/ztx_writer.h"
#include "tests/support/zvk_writer.h"

namespace zt::test {
namespace {

// Combined with a capital letter by OR, which fills the low byte: with 'L' (0x4C) the hotkey is
// 0x6004C.
const uint32_t kCtrlShift = 0x60000;
// The hotkeys and languages named here repeat what SamplePackage sets, so a change there needs one
// here.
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
  // The description names "readme.txt" twice, as the readme and as a Start menu entry; both must
  // match the name the file is added under below.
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
  // Every letter key of the Greek layout in the Unicode set, unshifted and with Shift. The
  // keyboard is for Unicode programs only; header flag 0x02 shows the underlying layout's
  // characters too, so the keys are not blank in an ANSI program.
  struct GreekKey {
    // The capital letter doubles as the key's code, as Windows virtual-key codes for letters equal
    // their ASCII values: 'A' is 65.
    char key;
    const char16_t* unshifted;
    const char16_t* shifted;
  };
  // Two rows stand out: Q carries punctuation, and W gives the final sigma, whose capital is the
  // same as that of S.
  const GreekKey greek[] = {
      {'A', u"\u03b1", u"\u0391"}, {'B', u"\u03b2", u"\u0392"}, {'C', u"\u03c8", u"\u03a8"},
      {'D', u"\u03b4", u"\u0394"}, {'E', u"\u03b5", u"\u0395"}, {'F', u"\u03c6", u"\u03a6"},
      {'G', u"\u03b3", u"\u0393"}, {'H', u"\u03b7", u"\u0397"}, {'I', u"\u03b9", u"\u0399"},
      {'J', u"\u03be", u"\u039e"}, {'K', u"\u03ba", u"\u039a"}, {'L', u"\u03bb", u"\u039b"},
      {'M', u"\u03bc", u"\u039c"}, {'N', u"\u03bd", u"\u039d"}, {'O', u"\u03bf", u"\u039f"},
      {'P', u"\u03c0", u"\u03a0"}, {'Q', u";", u":"},           {'R', u"\u03c1", u"\u03a1"},
      {'S', u"\u03c3", u"\u03a3"}, {'T', u"\u03c4", u"\u03a4"}, {'U', u"\u03b8", u"\u0398"},
      {'V', u"\u03c9", u"\u03a9"}, {'W', u"\u03c2", u"\u03a3"}, {'X', u"\u03c7", u"\u03a7"},
      {'Y', u"\u03c5", u"\u03a5"}, {'Z', u"\u03b6", u"\u0396"},
  };
  // A key's set, unrelated to the header flag of equal value passed to Flags.
  const uint8_t kUnicodeSet = 0x02;
  const uint16_t kShift = 1;
  ZvkWriter vk;
  // The name is that of "samplegreek.ztx" without its extension, which ties the two files
  // together.
  vk.Flags(0x02).AssociatedKeyboard("samplegreek");
  // The 26 rows make 52 keys, an unshifted and a shifted one for each letter.
  for (const GreekKey& k : greek) {
    vk.Key(kUnicodeSet, 0, static_cast<uint16_t>(k.key), k.unshifted, "");
    vk.Key(kUnicodeSet, kShift, static_cast<uint16_t>(k.key), k.shifted, "");
  }
  package.Add("samplegreek.zvk", vk.Build());
  package.Add("readme.txt", kReadme);
  // Without a folder argument the entries lie at the top of the archive.
  return package.Zip().Build();
}

}  // namespace zt::test
