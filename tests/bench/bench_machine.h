#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt::bench {

// A private machine whose registry is a file of its own, which DirectRegistry opens beside
// the program's connection.
struct RegistryMachine {
  explicit RegistryMachine(PlatformConfig config = {})
      : platform(std::move(config)), file(platform.Scratch("registry.db")) {
    platform->MutableConfig().registryFile = file;
  }
  test::ScopedPlatform platform;
  std::string file;
};

// An installed keyboard for all users or for the user, with its file "<name> keyboard" at
// `windowsPath`, that the user has seen before.
inline void PlantSeenKeyboard(const std::string& name, const std::string& windowsPath,
                              bool allUsers) {
  const std::string product = "\\Software\\Quenderwick\\Zentyp\\6.0\\";
  test::WriteHostFile(HostPath(windowsPath), test::ZtxWriter()
                                                 .LanguageID(0x0407)
                                                 .HotKey(0x20041)
                                                 .Texts(name + " keyboard", "(c)", "Hello")
                                                 .Build());
  TRegistry reg;
  reg.SetRootKey(allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  if (!reg.OpenKey(product + "Installed Keyboards\\" + name, true))
    throw std::runtime_error("cannot install");
  reg.WriteString("zentyp file", windowsPath);
  reg.WriteString("zentyp keyboard id", "00000000");
  reg.WriteString("default language id", "00000407");
  reg.WriteString("zentyp default hotkey", "131137");
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(product + "Active Keyboards\\" + name, true))
    throw std::runtime_error("cannot activate");
  reg.WriteString("zentyp id", "00000000");
  reg.WriteString("zentyp active hotkey", "0");
}

}  // namespace zt::bench
