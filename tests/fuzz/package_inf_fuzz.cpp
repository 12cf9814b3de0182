// The package description reader on arbitrary text, in both layouts, and the writer on every
// description the reader took: what it writes must read again. The input and the rewrite are
// files in a private folder made once per process and removed at exit; nothing else is written.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/package_info.h"
#include "core/ztp_inf_file.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = zt::fuzz::MachineRoot("package_inf");
  static const std::string input = zt::WindowsPath(root + "/ztp.inf");
  static const std::string output = zt::WindowsPath(root + "/saved.inf");
  zt::fuzz::WriteInput(root + "/ztp.inf", data, size);

  try {
    zt::TZTRedistInfFile redist;
    redist.FileName = input;
    redist.LoadIni();
  } catch (const zt::Exception&) {
  }

  zt::TZTPInfFile package;
  package.FileName = input;
  try {
    package.LoadIni();
  } catch (const zt::Exception&) {
    // Refusing the input is the reader's answer; only a crash, a hang or a leak is a fault.
    return 0;
  }

  package.FileName = output;
  try {
    package.SaveIni();
  } catch (const zt::EPackageInfo&) {
    return 0;  // a name or value that no description can carry
  }
  zt::TZTPInfFile again;
  again.FileName = output;
  try {
    again.LoadIni();
  } catch (const zt::Exception&) {
    __builtin_trap();  // the writer wrote something its reader refuses
  }
  if (again.Options().Buttons().Count() < 3) __builtin_trap();
  return 0;
}
