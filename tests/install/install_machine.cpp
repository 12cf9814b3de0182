/*
 * Builds the simulated machine the installer tests run on and gives them short ways to write files
 * and read the registry. Construction installs the scripted prompter and form loader and creates
 * the registry keys an installation expects. File helpers take Windows paths and translate them to
 * the host's.
 */
#include "tests/install/install_machine.h"

#include "core/registry_layout.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/rtl.h"
#include "tests/support/registry_values.h"
#include "tests/support/ztx_writer.h"

namespace zt::test {

InstallMachine::InstallMachine()
    : prompts_(InstallScriptedPrompter()), forms_(InstallScriptedFormLoader()) {
  // Whether the user is an administrator is remembered between calls, so an answer from a previous
  // machine has to be dropped first.
  ResetAdministratorCacheForTests();
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(reg.OpenKey(regnames::SRegKey_KeyboardLayouts, true));
  // The leading backslash starts from the root key; without it the path would be taken below the
  // layouts key opened just before.
  EXPECT_TRUE(reg.OpenKey(std::string("\\") + regnames::SRegKey_Zentyp60, true));
  reg.WriteString(regnames::SRegValue_RootPath, "C:\\Program Files\\Zentyp\\");
}

InstallMachine::~InstallMachine() {
  // Keeps this machine's answer from reaching a later test that uses another one.
  ResetAdministratorCacheForTests();
}

void InstallMachine::BecomeUser() {
  machine_->MutableConfig().administrator = false;
  ResetAdministratorCacheForTests();
}

void InstallMachine::WriteKeyboard(const std::string& windowsPath, const std::string& name) {
  // The tests compare the language 0x0409 and the hotkey 0x1234 with registry values, so change
  // them together.
  WriteFile(windowsPath,
            ZtxWriter().Texts(name, "(c) Test", "").LanguageID(0x0409).HotKey(0x1234).Build());
}

void InstallMachine::WriteFile(const std::string& windowsPath, const std::string& bytes) {
  WriteHostFile(HostPath(windowsPath), bytes);
}

// True for folders as well as files, as both have attributes.
bool InstallMachine::Exists(const std::string& windowsPath) {
  return GetFileAttributes(windowsPath) != INVALID_FILE_ATTRIBUTES;
}

std::string InstallMachine::Value(HKEY root, const std::string& key, const std::string& name) {
  return RegistryValue(root, key, name);
}

bool InstallMachine::KeyExists(HKEY root, const std::string& key) {
  return RegistryKeyExists(root, key);
}

void InstallMachine::SetValue(HKEY root, const std::string& key, const std::string& name,
                              const std::string& value) {
  SetRegistryValue(root, key, name, value);
}

std::string InstallMachine::ValueNames(HKEY root, const std::string& key) {
  return RegistryValueNames(root, key);
}

// Drive Z stands for the host's root folder: a file at /tmp/a.ztx becomes Z:\tmp\a.ztx.
std::string ThroughDriveZ(const std::string& windowsPath) {
  std::string path = "Z:" + HostPath(windowsPath);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace zt::test
