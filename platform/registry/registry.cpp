/*
 * Turns calls that name registry keys by path and values by type into calls on the RegistryStore
 * of the current machine, which holds the data. A path goes through SplitPath and Resolve to a
 * store key id and the names below it; Open looks those up and keeps the id found as the current
 * key, on which the value and listing calls then work. Typed reads go through ReadRaw and typed
 * writes through Write, which checks the rights and the read-only state. A write that succeeds
 * marks the key as written, and CloseKey decides by that mark whether to flush. TRegistryGroup
 * puts one store transaction around several such calls.
 */
#include "platform/registry/registry.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/errors.h"
#include "platform/rtl.h"

namespace zt {
namespace {

RegistryStore& Store() {
  return PlatformService<RegistryStore>();
}

// Splits a key path; false for an empty name between two backslashes.
bool SplitPath(const std::string& key, bool& relative, std::vector<std::string>& parts) {
  std::string_view rest = key;
  // An empty key counts as relative with no parts, so it names the open key, or the root when none
  // is open; "\" alone is absolute and names the root.
  relative = rest.empty() || rest.front() != '\\';
  if (!relative) rest.remove_prefix(1);
  // Only one trailing backslash goes: "A\" gives {A}, while "A\\" leaves an empty last name and
  // fails in the loop below.
  if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
  parts.clear();
  if (rest.empty()) return true;
  for (;;) {
    size_t end = rest.find('\\');
    std::string_view part = rest.substr(0, end);
    if (part.empty()) return false;
    parts.emplace_back(part);
    if (end == std::string_view::npos) return true;
    rest.remove_prefix(end + 1);
  }
}

std::string JoinPath(std::string path, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (!path.empty()) path += '\\';
    path += part;
  }
  return path;
}

const std::vector<std::string>& ClassesPath() {
  static const std::vector<std::string> path = {"Software", "Classes"};
  return path;
}

}  // namespace

const char* RegRootName(HKEY root) {
  switch (root) {
    case HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    case HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
  }
  // An empty text rather than null for any other root, because callers build messages from the
  // result.
  return "";
}

// {"ab", "c"} becomes the bytes 61 62 00 63 00 00. An empty item would look like the end of the
// list, so WriteMultiString refuses it before coming here.
std::vector<uint8_t> EncodeMultiString(const std::vector<std::string>& items) {
  std::vector<uint8_t> data;
  for (const std::string& item : items) {
    data.insert(data.end(), item.begin(), item.end());
    data.push_back(0);
  }
  data.push_back(0);
  return data;
}

std::vector<std::string> DecodeMultiString(const std::vector<uint8_t>& data) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = start;
    // The bound also ends a last string that has no NUL; start then lands one past the end of the
    // data and the outer loop stops.
    while (end < data.size() && data[end] != 0)
      ++end;
    if (end == start) break;
    items.emplace_back(reinterpret_cast<const char*>(data.data()) + start, end - start);
    start = end + 1;
  }
  return items;
}

void InterruptRegistryGroups() {
  // Has is asked first, so that a machine without a registry store is not asked for one merely to
  // interrupt nothing.
  if (Platform::Current().Has<RegistryStore>()) Store().Interrupt();
}

// The result points into `values`, so it holds only as long as that vector lives unchanged.
const RegistryStore::Value* FindRegValue(const std::vector<RegistryStore::Value>& values,
                                         const std::string& name) {
  // Only the ASCII letters are folded; the bytes of other UTF-8 characters must match exactly.
  const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (const RegistryStore::Value& value : values)
    if (value.name.size() == name.size() &&
        std::equal(name.begin(), name.end(), value.name.begin(),
                   [&](char a, char b) { return fold(a) == fold(b); }))
      return &value;
  return nullptr;
}

std::string RegValueString(const RegistryStore::Value& value) {
  if (value.type != REG_SZ && value.type != REG_EXPAND_SZ)
    throw ERegistryException(Format("Invalid data type for '%s'", {value.name}));
  // Text ends at a NUL, as a C string read back from the registry does.
  size_t length = 0;
  while (length < value.data.size() && value.data[length] != 0)
    ++length;
  return std::string(reinterpret_cast<const char*>(value.data.data()), length);
}

std::string RegValueString(const std::vector<RegistryStore::Value>& values,
                           const std::string& name) {
  const RegistryStore::Value* value = FindRegValue(values, name);
  return value ? RegValueString(*value) : "";
}

// The count of exceptions in flight is kept because a group may itself begin during unwinding, in
// a destructor: the count is then 1 at both ends and a gkWhole group still commits. Only a count
// that has grown means that an exception is ending this group.
TRegistryGroup::TRegistryGroup(bool write, TRegistryGroupKind kind)
    : transaction_(Store(), write), kind_(kind), exceptions_(std::uncaught_exceptions()) {}

TRegistryGroup::~TRegistryGroup() {
  // Ended by an exception: the transaction rolls back uncommitted.
  if (kind_ == gkWhole && std::uncaught_exceptions() > exceptions_) return;
  // An exception that left this destructor would terminate the program.
  try {
    transaction_.Commit();
  } catch (const Exception&) {
    // Nobody to tell at this point; the transaction then rolls back.
  }
}

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() {
  try {
    CloseKey();
  } catch (const Exception&) {
    // A flush that fails at destruction has nobody to tell; the commits are already made.
  }
}

void TRegistry::SetRootKey(HKEY root) {
  // The open key must always belong to root_: were it kept, relative paths would still lead below
  // the old root while RootWritable judged by the new one.
  CloseKey();
  root_ = root;
}

// The answer depends on the machine and root_ alone, not on the key. Platform id 2 is the NT
// family; on any other, every root is writable.
bool TRegistry::RootWritable() const {
  const PlatformConfig& machine = Machine();
  if (machine.administrator || machine.version.platformId != 2) return true;
  return root_ != HKEY_LOCAL_MACHINE && root_ != HKEY_CLASSES_ROOT;
}

// Finds where a path starts but does not look up its parts, so a result does not mean that the key
// exists. Nothing comes back for a malformed path, an unknown root or a classes key that is
// missing and may not be made.
std::optional<TRegistry::Target> TRegistry::Resolve(const std::string& key, bool createRoot) {
  Target target;
  if (!SplitPath(key, target.relative, target.parts)) return std::nullopt;
  // With "Software" open, "X" gives that key as base and {X} as parts, while "\X" gives the root
  // as base with the same parts.
  if (target.relative && current_) {
    target.base = *current_;
    return target;
  }
  RegistryStore& store = Store();
  switch (root_) {
    case HKEY_LOCAL_MACHINE:
    case HKEY_CURRENT_USER:
      target.base = store.HiveKey(root_);
      return target;
    // HKEY_CLASSES_ROOT has no hive here: it stands for Software\Classes below HKEY_LOCAL_MACHINE.
    // That key is made only for a caller that may create, so that lookups and deletes write
    // nothing.
    case HKEY_CLASSES_ROOT: {
      RegistryStore::KeyId machine = store.HiveKey(HKEY_LOCAL_MACHINE);
      std::optional<RegistryStore::KeyId> classes = store.FindPath(machine, ClassesPath());
      if (!classes && createRoot) classes = store.CreatePath(machine, ClassesPath());
      if (!classes) return std::nullopt;
      target.base = *classes;
      return target;
    }
    default:
      return std::nullopt;
  }
}

bool TRegistry::Open(const std::string& key, bool canCreate, bool readOnly) {
  std::optional<Target> target;
  std::optional<RegistryStore::KeyId> id;
  try {
    target = Resolve(key, canCreate);
    if (!target) return false;
    RegistryStore& store = Store();
    id = store.FindPath(target->base, target->parts);
    if (!id && canCreate) id = store.CreatePath(target->base, target->parts);
  } catch (const ERegistryStoreError&) {
    // A store that cannot be used is reported to the caller, not taken for a key that does not
    // open. Handlers are tried in order, so this one comes first.
    throw;
  } catch (const ERegistryException&) {
    // A name the registry cannot hold, or a key deleted on the way: the key does not open,
    // as RegCreateKeyEx fails.
    return false;
  }
  if (!id) return false;
  // Worked out before CloseKey, which clears currentPath_: with "Software\A" open, "B" gives
  // "Software\A\B". Every failure above returns before the close, so the key that was open stays
  // open.
  std::string path = JoinPath(target->relative && current_ ? currentPath_ : "", target->parts);
  CloseKey();
  current_ = id;
  currentPath_ = path;
  // Set after CloseKey, which resets it to false.
  readOnly_ = readOnly;
  return true;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  if (!RootWritable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Cleared so that CreateKeyFailure, which reads the last error, does not blame the rights for
  // another kind of failure. Call it right after the failed OpenKey, before anything else sets the
  // error.
  SetLastError(ERROR_SUCCESS);
  return Open(key, canCreate, false);
}

std::string TRegistry::CreateKeyFailure(const std::string& key) const {
  std::string message = std::string("Failed to create key ") + RegRootName(root_) + "\\" + key;
  if (GetLastError() == ERROR_ACCESS_DENIED) message += ": " + SysErrorMessage(ERROR_ACCESS_DENIED);
  return message;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  // No rights are checked, and nothing is created on the way. Write and DeleteValue then refuse to
  // work on this key.
  return Open(key, false, true);
}

void TRegistry::CloseKey() {
  if (!current_) return;
  // Decided before written_ is reset. The flush itself comes last, so that when it raises, the key
  // is already closed and a second CloseKey, such as the destructor's, returns at once.
  bool flush = written_ && !lazyWrite_;
  current_.reset();
  currentPath_.clear();
  readOnly_ = false;
  written_ = false;
  if (flush) Store().Flush();
}

bool TRegistry::KeyExists(const std::string& key) {
  std::optional<Target> target = Resolve(key, false);
  return target && Store().FindPath(target->base, target->parts).has_value();
}

bool TRegistry::ValueExists(const std::string& name) {
  return current_ && Store().ValueExists(*current_, name);
}

bool TRegistry::HasSubKeys() {
  return current_ && Store().HasSubKeys(*current_);
}

void TRegistry::GetKeyNames(TStringList& list) {
  list.Clear();
  if (!current_) return;
  for (const std::string& name : Store().SubKeyNames(*current_))
    list.Add(name);
}

void TRegistry::GetValueNames(TStringList& list) {
  list.Clear();
  if (!current_) return;
  for (const std::string& name : Store().ValueNames(*current_))
    list.Add(name);
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
  uint32_t type;
  std::vector<uint8_t> data;
  if (!ReadRaw(name, type, data)) return TRegDataType::rdUnknown;
  switch (type) {
    case REG_SZ:
      return TRegDataType::rdString;
    case REG_EXPAND_SZ:
      return TRegDataType::rdExpandString;
    case REG_DWORD:
      return TRegDataType::rdInteger;
    case REG_BINARY:
      return TRegDataType::rdBinary;
    // REG_MULTI_SZ and other types land here too, so rdUnknown does not prove that the value is
    // missing.
    default:
      return TRegDataType::rdUnknown;
  }
}

void TRegistry::InvalidType(const std::string& name) const {
  throw ERegistryException(Format("Invalid data type for '%s'", {name}));
}

std::string TRegistry::ReadString(const std::string& name) {
  RegistryStore::Value value;
  value.name = name;
  if (!ReadRaw(name, value.type, value.data)) return "";
  return RegValueString(value);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  // The size leaves out the ending NUL; RegValueString needs none, as it also stops at the end of
  // the data.
  Write(name, REG_SZ, reinterpret_cast<const uint8_t*>(value.data()), value.size());
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  Write(name, REG_EXPAND_SZ, reinterpret_cast<const uint8_t*>(value.data()), value.size());
}

int32_t TRegistry::ReadInteger(const std::string& name) {
  uint32_t type;
  std::vector<uint8_t> data;
  // The type is looked at only after ReadRaw has succeeded. InvalidType does not return, so
  // exactly four bytes are present below.
  if (!ReadRaw(name, type, data) || type != REG_DWORD || data.size() != 4) InvalidType(name);
  // Lowest byte first: 2C 01 00 00 gives 300, and FF FF FF FF gives -1. The last byte is widened
  // to unsigned before its shift, since a high bit would not fit an int.
  uint32_t value = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  return static_cast<int32_t>(value);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  uint8_t data[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                     static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  Write(name, REG_DWORD, data, sizeof data);
}

bool TRegistry::ReadBool(const std::string& name) {
  return ReadInteger(name) != 0;
}

void TRegistry::WriteBool(const std::string& name, bool value) {
  WriteInteger(name, value ? 1 : 0);
}

std::vector<uint8_t> TRegistry::ReadBinaryData(const std::string& name) {
  uint32_t type;
  std::vector<uint8_t> data;
  if (!ReadRaw(name, type, data)) return {};
  // Types other than these three, REG_MULTI_SZ among them, are handed out as their stored bytes.
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_DWORD) InvalidType(name);
  return data;
}

void TRegistry::WriteBinaryData(const std::string& name, const std::vector<uint8_t>& data) {
  Write(name, REG_BINARY, data.data(), data.size());
}

std::vector<std::string> TRegistry::ReadMultiString(const std::string& name) {
  uint32_t type;
  std::vector<uint8_t> data;
  if (!ReadRaw(name, type, data)) return {};
  if (type != REG_MULTI_SZ) InvalidType(name);
  return DecodeMultiString(data);
}

void TRegistry::WriteMultiString(const std::string& name, const std::vector<std::string>& items) {
  // All items are checked before anything is written, so a refusal leaves the old value in place.
  // {"a", "", "b"} would read back as {"a"}, and a NUL inside an item would split it in two.
  for (const std::string& item : items)
    if (item.empty() || item.find('\0') != std::string::npos)
      throw ERegistryException(Format("Failed to set data for '%s'", {name}));
  std::vector<uint8_t> data = EncodeMultiString(items);
  Write(name, REG_MULTI_SZ, data.data(), data.size());
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::optional<Target> target = Resolve(key, false);
  // No parts means that the path names the open key or the root itself, which is not deleted this
  // way.
  if (!target || target->parts.empty() || !RootWritable()) return false;
  RegistryStore& store = Store();
  std::optional<RegistryStore::KeyId> id = store.FindPath(target->base, target->parts);
  return id && store.DeleteKey(*id);
}

bool TRegistry::DeleteValue(const std::string& name) {
  if (!current_ || readOnly_ || !RootWritable()) return false;
  return Store().DeleteValue(*current_, name);
}

std::vector<RegistryStore::Value> TRegistry::ReadValues() {
  if (!current_) return {};
  return Store().ReadValues(*current_);
}

std::vector<RegistryStore::SubKeyValue> TRegistry::ReadSubKeyValues(const std::string& name) {
  if (!current_) return {};
  return Store().ReadSubKeyValues(*current_, name);
}

std::vector<std::pair<std::string, std::vector<RegistryStore::Value>>>
TRegistry::ReadSubKeyRecords() {
  if (!current_) return {};
  return Store().ReadSubKeyRecords(*current_);
}

bool TRegistry::ReadRaw(const std::string& name, uint32_t& type, std::vector<uint8_t>& data) {
  return current_ && Store().ReadValue(*current_, name, type, data);
}

void TRegistry::WriteRaw(const std::string& name, uint32_t type, const std::vector<uint8_t>& data) {
  Write(name, type, data.data(), data.size());
}

void TRegistry::Write(const std::string& name, uint32_t type, const uint8_t* data, size_t size) {
  // Tested before the plain refusal below, so that a key opened read-only under a protected root
  // gets the message that gives the reason.
  if (current_ && !RootWritable())
    throw ERegistryException(
        Format("Failed to set data for '%s' in %s: %s",
               {name, RegRootName(root_), SysErrorMessage(ERROR_ACCESS_DENIED)}));
  if (!current_ || readOnly_)
    throw ERegistryException(Format("Failed to set data for '%s'", {name}));
  try {
    Store().WriteValue(*current_, name, type, data, size);
  } catch (const ERegistryStoreError&) {
    throw;
  } catch (const ERegistryException&) {
    // The store's own message gives way to one that names the value.
    throw ERegistryException(Format("Failed to set data for '%s'", {name}));
  }
  // Reached only after a successful write, so a failed one causes no flush in CloseKey.
  written_ = true;
}

std::string ReadClassDefault(const std::string& key) {
  // Without this, an empty key would open the classes root and return its default value.
  if (key.empty()) return "";
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  if (!reg.OpenKeyReadOnly(key)) return "";
  return ReadTextValue(reg, "").value_or("");
}

std::optional<std::string> ReadTextValue(TRegistry& reg, const std::string& name) {
  // The type is checked first because ReadString raises for a value that is no text. An empty text
  // comes back as "", distinct from nothing.
  const TRegDataType type = reg.GetDataType(name);
  if (type != TRegDataType::rdString && type != TRegDataType::rdExpandString) return {};
  return reg.ReadString(name);
}

}  // namespace zt
