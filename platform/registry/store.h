#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/platform.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zt {

enum HKEY : uint32_t {
  HKEY_CLASSES_ROOT = 0x80000000,
  HKEY_CURRENT_USER = 0x80000001,
  HKEY_LOCAL_MACHINE = 0x80000002,
};
enum : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7,
};

ZT_DECLARE_EXCEPTION(ERegistryException, Exception);
// The store itself cannot be used (a damaged or foreign file, a disk error, a lock held too
// long): the message names the file and the cause. Callers that turn a refused name or a
// missing key into a false result let this one pass, so that the user learns why.
ZT_DECLARE_EXCEPTION(ERegistryStoreError, ERegistryException);

// Limits of names and data, close to the NT registry's own.
constexpr size_t kMaxRegKeyNameChars = 255;
constexpr size_t kMaxRegValueNameChars = 16383;
constexpr size_t kMaxRegKeyDepth = 512;
constexpr size_t kMaxRegValueBytes = 1 << 20;

// Names compare by this form: ASCII letters without regard to case, every other character
// exactly (the same rule as SameText).
std::string RegFoldName(const std::string& name);
// What a key or value name may be: no NUL or line break, not too long; a key name is also
// not empty and holds no backslash.
bool IsValidRegKeyName(const std::string& name);
bool IsValidRegValueName(const std::string& name);

// The emulated machine's registry: one SQLite database holding the hives HKEY_LOCAL_MACHINE
// and HKEY_CURRENT_USER as a tree of keys, each with its values. Keys are addressed by id;
// paths and rights are TRegistry's business. Every failure raises ERegistryException.
//
// One connection per process (the service), WAL so that readers never wait for a writer, and
// a busy timeout so that two processes writing at once take turns instead of failing.
class RegistryStore : public Service {
 public:
  using KeyId = int64_t;

  // Opens `file` (created and seeded when new); an empty name gives a private in-memory store,
  // seeded the same way.
  explicit RegistryStore(const std::string& file);
  ~RegistryStore() override;
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // The store of Config().registryFile (in memory when that is empty).
  static std::unique_ptr<RegistryStore> CreateHost(Platform& platform);

  // The key of a hive: HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER (HKEY_CLASSES_ROOT is a key of
  // HKEY_LOCAL_MACHINE, resolved by the caller).
  KeyId HiveKey(HKEY hive) const;

  std::optional<KeyId> FindSubKey(KeyId parent, const std::string& name);
  // The existing subkey `name`, or a new one.
  KeyId CreateSubKey(KeyId parent, const std::string& name);
  // Walks `path` from `parent`; nullopt when a key on the way is missing.
  std::optional<KeyId> FindPath(KeyId parent, const std::vector<std::string>& path);
  // Walks `path`, creating the keys that are missing, in one transaction.
  KeyId CreatePath(KeyId parent, const std::vector<std::string>& path);
  bool KeyExists(KeyId key);
  std::string KeyName(KeyId key);
  // Deletes `key` with all its subkeys and values; false when it did not exist. A hive's own
  // key cannot be deleted.
  bool DeleteKey(KeyId key);

  // Subkeys sorted by name without regard to case.
  std::vector<std::string> SubKeyNames(KeyId key);
  bool HasSubKeys(KeyId key);
  // Values in the order they were created.
  std::vector<std::string> ValueNames(KeyId key);

  // A value as stored.
  struct Value {
    std::string name;
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;
  };
  // Every value of `key` in the order they were created, in one statement.
  std::vector<Value> ReadValues(KeyId key);
  // One subkey of a key with the value asked of it (found false when the subkey lacks it).
  struct SubKeyValue {
    std::string subKey;
    bool found = false;
    Value value;
  };
  // Each subkey of `key` in the order of SubKeyNames with its value `name`, in one statement.
  std::vector<SubKeyValue> ReadSubKeyValues(KeyId key, const std::string& name);
  // Each subkey of `key` with all its values, in one statement.
  std::vector<std::pair<std::string, std::vector<Value>>> ReadSubKeyRecords(KeyId key);

  bool ReadValue(KeyId key, const std::string& name, uint32_t& type, std::vector<uint8_t>& data);
  bool ValueExists(KeyId key, const std::string& name);
  // Creates or replaces a value. A replaced value keeps its place and the case of its name.
  // Raises when the key no longer exists.
  void WriteValue(KeyId key, const std::string& name, uint32_t type, const uint8_t* data,
                  size_t size);
  void WriteValue(KeyId key, const std::string& name, uint32_t type,
                  const std::vector<uint8_t>& data) {
    WriteValue(key, name, type, data.data(), data.size());
  }
  bool DeleteValue(KeyId key, const std::string& name);

  // Makes buffered commits durable (what a non-lazy close asks for).
  void Flush();

  // Commits what the open transactions have done so far, so that another program sees it and
  // none of the store's locks is held; they go on in a new transaction (savepoints made again)
  // at their next statement, from the newest state. What was committed here stays, also when
  // one of them later rolls back. Nothing happens outside a transaction.
  void Interrupt();

  // A transaction: everything between construction and Commit() happens at once or not at
  // all; destruction without Commit() rolls back. Transactions nest (an inner one is a
  // savepoint). An outer writing one takes the write lock at once, so that two writers never
  // deadlock; a reading one (write false) sees the store as of one moment until its first
  // write, which commits the reads and goes on as a writing one from the newest state (a
  // reading transaction cannot take the write lock without deadlock or a stale view).
  class Transaction {
   public:
    explicit Transaction(RegistryStore& store, bool write = true);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

   private:
    RegistryStore& store_;
    int level_;
    bool done_ = false;
  };

 private:
  class Statement;
  friend class Transaction;

  void Exec(const char* sql);
  void CreateSchema();
  // Called before every change: a reading outer transaction becomes a writing one.
  void BeforeWrite();
  [[noreturn]] void Fail(const std::string& what);
  sqlite3_stmt* Prepare(int slot, const char* sql);
  // Begins again the transactions that Interrupt ended.
  void Resume();
  // Forgets the keys found so far (see found_).
  void ForgetKeys() { found_.clear(); }

  std::string file_;  // as named in messages
  sqlite3* db_ = nullptr;
  bool inMemory_ = false;
  int depth_ = 0;
  bool readingOuter_ = false;  // the outer transaction is a reading one
  bool flushPending_ = false;  // a Flush asked for inside a transaction
  bool interrupted_ = false;   // depth_ > 0 but no transaction of SQLite open (Interrupt)
  // Within a transaction: the subkeys found, by parent and folded name, so that a path is
  // walked from its hive once and a path below a found key resolves only its new parts, as a
  // handle opens a subkey. Kept only while one snapshot lasts (another process cannot change
  // it meanwhile) and forgotten when a key is deleted or a rollback undoes a creation, since
  // SQLite hands the ids of deleted rows out again.
  std::map<std::pair<KeyId, std::string>, KeyId> found_;
  std::vector<sqlite3_stmt*> statements_;
};

}  // namespace zt
