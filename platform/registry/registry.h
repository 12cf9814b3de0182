#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/registry/store.h"

namespace zt {

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The runtime library's registry class over the emulated machine's RegistryStore. A key is
// named by a path of key names separated by "\": relative to the open key when one is open,
// else to RootKey; a leading "\" makes it absolute (from RootKey). One trailing "\" is
// ignored; an empty name between two backslashes names no key. "." and ".." are plain names.
//
// Emulated rights: on the NT family without administrator rights, HKEY_LOCAL_MACHINE (and so
// HKEY_CLASSES_ROOT) opens only with OpenKeyReadOnly; OpenKey there returns false and deletes
// there fail.
class TRegistry {
 public:
  TRegistry();  // RootKey HKEY_CURRENT_USER, LazyWrite true, no key open
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);  // closes an open key
  void SetLazyWrite(bool lazy) { lazyWrite_ = lazy; }
  bool LazyWrite() const { return lazyWrite_; }

  // False when the key cannot be opened or made; the last error is ERROR_ACCESS_DENIED when
  // the emulated rights refused it. A store that cannot be used raises ERegistryStoreError
  // here and in every other call.
  bool OpenKey(const std::string& key, bool canCreate);
  // The message for an OpenKey(key, true) that returned false: the key with its hive, and
  // why when the rights refused it.
  std::string CreateKeyFailure(const std::string& key) const;
  bool OpenKeyReadOnly(const std::string& key);
  // With LazyWrite off, what was written is made durable here.
  void CloseKey();
  // The open key's path from RootKey, without a leading "\"; '' when none is open.
  std::string CurrentPath() const { return currentPath_; }

  bool KeyExists(const std::string& key);
  bool ValueExists(const std::string& name);
  bool HasSubKeys();
  void GetKeyNames(TStringList& list);    // sorted without regard to case
  void GetValueNames(TStringList& list);  // in the order the values were created

  TRegDataType GetDataType(const std::string& name);  // rdUnknown when missing
  // '' when missing; raises "Invalid data type for '%s'" for a type other than REG_SZ and
  // REG_EXPAND_SZ.
  std::string ReadString(const std::string& name);
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value);
  // Raises "Invalid data type for '%s'" when the value is missing or not REG_DWORD.
  int32_t ReadInteger(const std::string& name);
  void WriteInteger(const std::string& name, int32_t value);
  bool ReadBool(const std::string& name);  // ReadInteger() != 0
  void WriteBool(const std::string& name, bool value);
  // Empty when missing; raises for a string or REG_DWORD value.
  std::vector<uint8_t> ReadBinaryData(const std::string& name);
  void WriteBinaryData(const std::string& name, const std::vector<uint8_t>& data);
  // Empty when missing; raises for a type other than REG_MULTI_SZ.
  std::vector<std::string> ReadMultiString(const std::string& name);
  // Raises for an empty item or one holding a NUL, which the type cannot carry.
  void WriteMultiString(const std::string& name, const std::vector<std::string>& items);

  // Deletes a key with its subkeys (relative or absolute as OpenKey); false for an empty name,
  // a missing key or a hive the user may not change.
  bool DeleteKey(const std::string& key);
  // False when no such value exists or the key is not writable.
  bool DeleteValue(const std::string& name);

  // Reads of many values at once, each in one statement of the store, for walks over many
  // keys; nothing when no key is open. Every value of the open key in the order created:
  std::vector<RegistryStore::Value> ReadValues();
  // each subkey of the open key (in GetKeyNames order) with its value `name`:
  std::vector<RegistryStore::SubKeyValue> ReadSubKeyValues(const std::string& name);
  // each subkey of the open key with all its values.
  std::vector<std::pair<std::string, std::vector<RegistryStore::Value>>> ReadSubKeyRecords();

  // Raw access for code that copies values by type. Data as stored: see docs/registry.md.
  bool ReadRaw(const std::string& name, uint32_t& type, std::vector<uint8_t>& data);
  void WriteRaw(const std::string& name, uint32_t type, const std::vector<uint8_t>& data);

 private:
  struct Target {
    RegistryStore::KeyId base;
    std::vector<std::string> parts;
    bool relative;
  };
  std::optional<Target> Resolve(const std::string& key, bool createRoot);
  bool RootWritable() const;
  bool Open(const std::string& key, bool canCreate, bool readOnly);
  void Write(const std::string& name, uint32_t type, const uint8_t* data, size_t size);
  [[noreturn]] void InvalidType(const std::string& name) const;

  HKEY root_ = HKEY_CURRENT_USER;
  bool lazyWrite_ = true;
  std::optional<RegistryStore::KeyId> current_;
  std::string currentPath_;
  bool readOnly_ = false;
  bool written_ = false;
};

// Groups the registry calls of one operation (a walk that reads, a save) into one transaction
// of the store, so that its file locks are taken once rather than for every call. Every
// call's result stays as it is: a reading group sees what each call would see alone (its
// first write turns it into a writing group from the newest state on), and what a group
// wrote is committed when it ends, also when an exception ends it, as the calls alone would
// have left it. Never keep one while a question or a window waits for the user: an open
// writing group stalls every other program's writes, up to the store's busy timeout. End it
// before telling another program to read what it wrote.
//
// A group of writes that belong together (gkWhole: a record and the keys it names, which no
// one could find without it) is kept all or none: an exception that ends it undoes what it
// wrote, as a crash does.
enum TRegistryGroupKind { gkCalls, gkWhole };

class TRegistryGroup {
 public:
  explicit TRegistryGroup(bool write, TRegistryGroupKind kind = gkCalls);
  ~TRegistryGroup();
  TRegistryGroup(const TRegistryGroup&) = delete;
  TRegistryGroup& operator=(const TRegistryGroup&) = delete;

 private:
  RegistryStore::Transaction transaction_;
  TRegistryGroupKind kind_;
  int exceptions_;  // those unwinding when the group began
};

// Ends the transaction of the open groups before something waits for a person, or before
// another program is told to read or is started: what they did is committed and no lock is
// held, and they go on in a new transaction at their next call, from the newest state (see
// RegistryStore::Interrupt). Nothing happens when no group is open.
void InterruptRegistryGroups();

// A value read at once (TRegistry::ReadValues and the like) as the TRegistry call of its name
// gives it: the value of that name among `values` (null when missing), and its text as
// ReadString gives it, raising "Invalid data type for '%s'" for a value that is no string.
const RegistryStore::Value* FindRegValue(const std::vector<RegistryStore::Value>& values,
                                         const std::string& name);
std::string RegValueString(const RegistryStore::Value& value);
// '' for a missing value, as ReadString.
std::string RegValueString(const std::vector<RegistryStore::Value>& values,
                           const std::string& name);

// The default value of a key under HKEY_CLASSES_ROOT as a string; '' when the key does not
// open or the value is missing or of another type. Other programs write these keys, so nothing
// unexpected in them raises.
std::string ReadClassDefault(const std::string& key);

// A text value (REG_SZ or REG_EXPAND_SZ) of the open key; nothing when it is missing or of
// another type. For values that other programs, add-ins or older versions may have written
// as anything: such a value reads as missing rather than raising.
std::optional<std::string> ReadTextValue(TRegistry& reg, const std::string& name);

// "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER" or "HKEY_CLASSES_ROOT".
const char* RegRootName(HKEY root);

// REG_MULTI_SZ data as stored: each item in UTF-8 followed by a NUL, then one more NUL (so an
// empty list is a single NUL). Decoding stops at the first empty item, as Windows does.
std::vector<uint8_t> EncodeMultiString(const std::vector<std::string>& items);
std::vector<std::string> DecodeMultiString(const std::vector<uint8_t>& data);

}  // namespace zt
