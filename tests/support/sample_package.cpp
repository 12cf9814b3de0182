#include "tests/support/sample_package.h"

#include "tests/support/package_writer.h"
#include "tests/support/zip_writer.h"
#include "tests/support/ztx_writer.h"
#include "tests/support/zvk_writer.h"

namespace zt::test {
namespace {

const uint32_t kCtrlShift = 0x60000;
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

std::vector<std::pair<std::string, std::string>> SamplePackageEntries() {
  const std::string inf = PackageInfWriter()
                              .Package("ReadMeFile", "readme.txt")
                              .StartMenu("Zentyp Sample Keyboards", true, true)
                              .StartMenuEntry("Sample Keyboards readme", "readme.txt", "")
                              .Info("Name", "Zentyp Sample Keyboards", "")
                              .Info("Version", "1.0", "")
                              .File("Sample Latin keyboard", "samplelatin.ztx")
                              .File("Sample Greek keyboard", "samplegreek.ztx")
                              .File("Visual keyboard for Sample Greek", "samplegreek.zvk")
                              .File("Readme", "readme.txt")
                              .File("Package information", "ztp.inf")
                              .Build();
  const std::string latin = ZtxWriter()
                                .LanguageID(0x0409)
                                .HotKey(kCtrlShift | 'L')
                                .Groups(1, 0, 0)
                                .Texts("Sample Latin", "(c) Zentyp samples", "")
                                .Build();
  const std::string greek = ZtxWriter()
                                .LanguageID(0x0408)
                                .HotKey(kCtrlShift | 'G')
                                .Groups(1, -1, 0)
                                .Texts("Sample Greek", "(c) Zentyp samples", "")
                                .Build();
  ZvkWriter vk;
  // The Unicode set, unshifted.
  vk.AssociatedKeyboard("samplegreek");
  const char16_t* letters = u"\u03b1\u03b2\u03c8\u03b4\u03b5\u03c6\u03b3\u03b7";
  for (int i = 0; i < 8; ++i)
    vk.Key(0x02, 0, static_cast<uint16_t>('A' + i), std::u16string(1, letters[i]), "");
  return {{"ztp.inf", inf},
          {"samplelatin.ztx", latin},
          {"samplegreek.ztx", greek},
          {"samplegreek.zvk", vk.Build()},
          {"readme.txt", kReadme}};
}

std::string SamplePackage() {
  ZipWriter zip;
  for (const auto& [name, bytes] : SamplePackageEntries())
    zip.Deflated(name, bytes);
  return zip.Build();
}

}  // namespace zt::test
