#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/store.h"

namespace zt {

// Bad REGEDIT4 text; the message starts with "line N: ".
class ERegEdit4Error : public ERegistryException {
 public:
  ERegEdit4Error(int line, const std::string& message)
      : ERegistryException("line " + std::to_string(line) + ": " + message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Limits of what the reader takes.
constexpr size_t kMaxRegEdit4Bytes = 64u << 20;
constexpr size_t kMaxRegEdit4LineBytes = 8u << 20;

// One step of an import. HKEY_CLASSES_ROOT is already resolved to its HKEY_LOCAL_MACHINE key.
struct RegEdit4Op {
  enum Kind { kOpenKey, kDeleteKey, kSetValue, kDeleteValue };
  Kind kind;
  int line;
  HKEY hive;                      // kOpenKey, kDeleteKey: HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER
  std::vector<std::string> path;  // kOpenKey, kDeleteKey: key names below the hive
  std::string name;               // kSetValue, kDeleteValue ('' is the default value)
  uint32_t type = REG_NONE;       // kSetValue
  std::vector<uint8_t> data;      // kSetValue, as the store keeps it
};

// Parses REGEDIT4 text (UTF-8, LF or CRLF). Raises ERegEdit4Error on anything it does not
// take. Touches no store.
std::vector<RegEdit4Op> ParseRegEdit4(std::string_view text);
// Carries out parsed steps in one transaction: all of them or, when one fails, none.
// `onStep`, when given, is called before each step with its index.
void ApplyRegEdit4(RegistryStore& store, const std::vector<RegEdit4Op>& ops,
                   const std::function<void(size_t)>& onStep = {});

// A key named as in REGEDIT4 text ("HKEY_CURRENT_USER\Software\..."), or with the short roots
// HKCU, HKLM, HKCR (any case). HKEY_CLASSES_ROOT stays as it is. False for an unknown root or
// an empty key name on the way.
bool ParseRegKeyName(std::string_view text, HKEY& root, std::vector<std::string>& path);

// REGEDIT4 text of a key and all its subkeys; `root` may be HKEY_CLASSES_ROOT. Raises
// ERegistryException when the key does not exist.
std::string ExportRegEdit4(RegistryStore& store, HKEY root, const std::vector<std::string>& path);
// REGEDIT4 text of both hives.
std::string ExportRegEdit4(RegistryStore& store);

}  // namespace zt
