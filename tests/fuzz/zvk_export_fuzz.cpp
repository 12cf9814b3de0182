// Whatever loads as a visual keyboard is exported as a web page with the plain key style into
// a fresh folder of a private machine: no crash, and the page is UTF-8 throughout, except for
// the three-byte forms that lone low surrogates of key texts become.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/fuzz/zvk_input.h"
#include "viskbd/model/visual_keyboard.h"
#include "viskbd/visual_keyboard_export_html.h"

namespace {

class Sandbox {
 public:
  Sandbox() : out_(zt::fuzz::MachineRoot("zvk_export") + "/out") {}

  // A fresh, empty folder for one export.
  std::string FreshFolder() {
    zt::fuzz::RemoveTree(out_);
    mkdir(out_.c_str(), 0700);
    return zt::WindowsPath(out_);
  }
  std::string Read(const std::string& windowsPath) const {
    std::string bytes;
    zt::ReadFileBytes(windowsPath, SIZE_MAX, bytes);
    return bytes;
  }

 private:
  std::string out_;
};

// UTF-8, with ED B0 80 to ED BF BF (encoded low surrogates) also allowed.
bool ValidExportText(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
      auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[n] || c > 0x10FFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) return false;  // a high surrogate is never written
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Sandbox sandbox;
  // What was read before a failure is exported all the same, as the window would.
  zt::TVisualKeyboard keyboard;
  zt::fuzz::LoadVisualKeyboard(data, size, keyboard);
  std::string page = sandbox.FreshFolder() + "\\keyboard.html";
  try {
    zt::TVisualKeyboardExportHTML exporter(&keyboard, zt::TKeyBitmapInfo{});
    exporter.ExportToFile(page);
  } catch (const zt::Exception&) {
    return 0;  // an image the writer refused ends the export with its message
  }
  if (!ValidExportText(sandbox.Read(page))) __builtin_trap();
  return 0;
}
