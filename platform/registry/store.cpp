#include "platform/registry/store.h"

#include <sqlite3.h>
#include <time.h>

#include <filesystem>
#include <utility>

#include "platform/registry/seed.h"
#include "platform/utf.h"

namespace zt {
namespace {

// Schema version kept in PRAGMA user_version; 0 is a database nobody has set up yet. Version 2
// has the same tables as 1 and more seeded keys.
constexpr int kSchemaVersion = 2;
// How long a statement waits for another connection's lock; the WAL retry loop in the constructor
// takes its limit from it too.
constexpr int kBusyTimeoutMs = 15000;
// These two ids must match the hive rows that CreateSchema inserts.
constexpr RegistryStore::KeyId kMachineKey = 1;
constexpr RegistryStore::KeyId kUserKey = 2;

// The prepared statements, each made on first use and kept for the life of the connection.
enum Slot {
  kBegin,
  kBeginRead,
  kCommit,
  kRollback,
  kSavepoint,
  kRelease,
  kRollbackTo,
  kFindSub,
  kInsertKey,
  kKeyName,
  kDeleteKey,
  kSubKeys,
  kHasSubKeys,
  kValueNames,
  kReadValue,
  kWriteValue,
  kDeleteValue,
  kValuesOf,
  kSubKeyValue,
  kSubKeyRecords,
  // Sizes both the SQL table and the statement cache.
  kSlotCount
};

const char* const kSql[kSlotCount] = {
    "BEGIN IMMEDIATE",
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
    "SAVEPOINT nested",
    "RELEASE nested",
    "ROLLBACK TO nested",
    "SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2",
    "INSERT INTO reg_keys(parent, name, fold) VALUES (?1, ?2, ?3)",
    "SELECT name FROM reg_keys WHERE id = ?1",
    "DELETE FROM reg_keys WHERE id = ?1 AND parent IS NOT NULL",
    "SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY fold",
    "SELECT 1 FROM reg_keys WHERE parent = ?1 LIMIT 1",
    "SELECT name FROM reg_values WHERE key_id = ?1 ORDER BY id",
    "SELECT type, data FROM reg_values WHERE key_id = ?1 AND fold = ?2",
    ("INSERT INTO reg_values(key_id, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
     "ON CONFLICT(key_id, fold) DO UPDATE SET type = excluded.type, data = excluded.data"),
    "DELETE FROM reg_values WHERE key_id = ?1 AND fold = ?2",
    "SELECT name, type, data FROM reg_values WHERE key_id = ?1 ORDER BY id",
    ("SELECT k.name, v.type, v.data FROM reg_keys k LEFT JOIN reg_values v"
     " ON v.key_id = k.id AND v.fold = ?2 WHERE k.parent = ?1 ORDER BY k.fold"),
    ("SELECT k.name, v.name, v.type, v.data FROM reg_keys k LEFT JOIN reg_values v"
     " ON v.key_id = k.id WHERE k.parent = ?1 ORDER BY k.fold, k.id, v.id"),
};

bool HasLineBreakOrNul(const std::string& s) {
  // The length is given because a plain literal would end at its first character, the NUL, and
  // leave an empty set.
  return s.find_first_of(std::string("\0\r\n", 3)) != std::string::npos;
}

void CheckKeyName(const std::string& name) {
  if (!IsValidRegKeyName(name))
    throw ERegistryException("Invalid registry key name '" + name + "'");
}

void CheckValueName(const std::string& name) {
  if (!IsValidRegValueName(name))
    throw ERegistryException("Invalid registry value name '" + name + "'");
}

}  // namespace

// Length is counted in characters, not UTF-8 bytes. Unlike a value name, a key name may not be
// empty or hold a backslash.
bool IsValidRegKeyName(const std::string& name) {
  return !name.empty() && name.find('\\') == std::string::npos && !HasLineBreakOrNul(name) &&
         Utf8CharCount(name) <= kMaxRegKeyNameChars;
}

bool IsValidRegValueName(const std::string& name) {
  return !HasLineBreakOrNul(name) && Utf8CharCount(name) <= kMaxRegValueNameChars;
}

// Folds ASCII letters alone, so "Straße" becomes "STRAßE" and other letters must match exactly.
// The result is stored in the fold columns; with a different folding, names in existing stores
// would no longer be found.
std::string RegFoldName(const std::string& name) {
  std::string fold = name;
  for (char& c : fold)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return fold;
}

// Binds parameters to a kept statement and resets it when done, so that it is ready for the
// next use and holds no read lock.
class RegistryStore::Statement {
 public:
  Statement(RegistryStore& store, int slot) : store_(store) {
    // A statement of an interrupted group goes on in a new transaction; the statements that
    // begin and end transactions are the store's own business.
    if (store.interrupted_ && slot > kRollbackTo) store.Resume();
    stmt_ = store.Prepare(slot, kSql[slot]);
  }
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }
  Statement& Bind(int index, const std::string& text) {
    Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Statement& BindBlob(int index, const uint8_t* data, size_t size) {
    // A zero-length blob, not NULL, for empty data.
    Check(sqlite3_bind_blob(stmt_, index, size ? data : reinterpret_cast<const uint8_t*>(""),
                            static_cast<int>(size), SQLITE_TRANSIENT));
    return *this;
  }
  // True while a row is there.
  bool IsNull(int col) { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // A write to a key that another TRegistry or process deleted meanwhile: the foreign key
    // refuses it, and the store itself is fine.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT)
      throw ERegistryException(std::string("Registry store refused a change: ") +
                               sqlite3_errmsg(store_.db_));
    store_.Fail("Cannot use the registry store");
  }
  void Run() {
    while (Step()) {
    }
  }
  int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) {
    const unsigned char* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }
  std::vector<uint8_t> Blob(int col) {
    const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
    size_t n = static_cast<size_t>(sqlite3_column_bytes(stmt_, col));
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) store_.Fail("Cannot use the registry store");
  }
  RegistryStore& store_;
  sqlite3_stmt* stmt_ = nullptr;
};

RegistryStore::RegistryStore(const std::string& file)
    : file_(file.empty() ? "(in memory)" : file),
      inMemory_(file.empty()),
      statements_(kSlotCount, nullptr) {
  // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one store at
  // the same time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  std::string name = inMemory_ ? ":memory:" : file;
  if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close. A failed open
    // usually still hands back a handle that has to be closed.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw ERegistryStoreError("Cannot open the registry store " + file + ": " + message);
  }
  // A constructor that raises gets no destructor call, so the handler below must release the
  // statements and the connection itself.
  try {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    if (!inMemory_) {
      // Switching a new file to WAL needs a moment alone with it; another process making the
      // same file at the same time can hold it, and this pragma does not wait by itself.
      for (int tries = 0;; ++tries) {
        int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) break;
        // With 10 ms between tries, 15000 / 10 = 1500 tries come to about 15 seconds, the same
        // patience as the busy timeout.
        if ((rc & 0xFF) != SQLITE_BUSY || tries > kBusyTimeoutMs / 10)
          Fail("Cannot open the registry store");
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
      }
      // In WAL mode this syncs at checkpoints and not at every commit, which is why Flush runs a
      // checkpoint.
      Exec("PRAGMA synchronous=NORMAL");
    }
    // SQLite sets this per connection and ignores it inside a transaction, so it comes before
    // CreateSchema. Without it, deleting a key would leave its subkeys and values behind.
    Exec("PRAGMA foreign_keys=ON");
    CreateSchema();
  } catch (...) {
    for (sqlite3_stmt* s : statements_)
      sqlite3_finalize(s);
    sqlite3_close(db_);
    throw;
  }
}

RegistryStore::~RegistryStore() {
  // Statements go first, since SQLite refuses to close a connection that still has some. Slots
  // never used are null, which finalize accepts.
  for (sqlite3_stmt* s : statements_)
    sqlite3_finalize(s);
  sqlite3_close(db_);
}

std::unique_ptr<RegistryStore> RegistryStore::CreateHost(Platform& platform) {
  const std::string& file = platform.Config().registryFile;
  // A program may be the first of a new prefix; when its folder cannot be made, the open
  // below says why.
  if (!file.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
  }
  return std::make_unique<RegistryStore>(file);
}

// Version 0 gets tables, hives and the full seed; version 1 gets the added keys; version 2 is left
// alone; another number raises. The version is written in the same transaction as the changes, so
// a store is never marked as further along than it is.
void RegistryStore::CreateSchema() {
  auto readVersion = [this] {
    int version = 0;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &stmt, nullptr) != SQLITE_OK)
      Fail("Cannot open the registry store");
    if (sqlite3_step(stmt) == SQLITE_ROW) version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
  };
  // A store that is set up already, as on every open but the first, is only read: the write
  // lock is taken only to set it up or upgrade it, and then the version is read again under it.
  if (readVersion() == kSchemaVersion) return;
  Transaction t(*this);
  int version = readVersion();
  // Another process finished the work while this one waited for the lock. Leaving without Commit
  // rolls back a transaction that changed nothing.
  if (version == kSchemaVersion) return;
  if (version == 1) {
    SeedSecondLayout(*this);
    Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    t.Commit();
    return;
  }
  if (version != 0)
    throw ERegistryStoreError("Cannot open the registry store " + file_ +
                              ": it has an unknown layout (version " + std::to_string(version) +
                              ")");
  // The UNIQUE rule keeps two subkeys from differing in ASCII case alone, and its index serves the
  // lookup by parent and fold.
  Exec(
      "CREATE TABLE reg_keys("
      " id INTEGER PRIMARY KEY,"
      " parent INTEGER REFERENCES reg_keys(id) ON DELETE CASCADE,"
      " name TEXT NOT NULL,"
      " fold TEXT NOT NULL,"
      " UNIQUE(parent, fold))");
  Exec(
      "CREATE TABLE reg_values("
      " id INTEGER PRIMARY KEY,"
      " key_id INTEGER NOT NULL REFERENCES reg_keys(id) ON DELETE CASCADE,"
      " name TEXT NOT NULL,"
      " fold TEXT NOT NULL,"
      " type INTEGER NOT NULL,"
      " data BLOB NOT NULL,"
      " UNIQUE(key_id, fold))");
  // The ids are the constants kMachineKey and kUserKey, and the NULL parent marks a row that
  // DeleteKey cannot remove.
  Exec(
      "INSERT INTO reg_keys(id, parent, name, fold) VALUES"
      " (1, NULL, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),"
      " (2, NULL, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER')");
  SeedRegistry(*this);
  Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
  t.Commit();
}

void RegistryStore::BeforeWrite() {
  if (depth_ == 0 || !readingOuter_) return;
  if (interrupted_) {
    // The next statement begins a writing transaction.
    readingOuter_ = false;
    return;
  }
  // Nothing was written yet, so ending the reads loses nothing; the savepoints of the
  // transactions open inside are made again on the writing one.
  Statement(*this, kCommit).Run();
  ForgetKeys();
  Statement(*this, kBegin).Run();
  readingOuter_ = false;
  for (int level = 1; level < depth_; ++level)
    Statement(*this, kSavepoint).Run();
}

void RegistryStore::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail("Cannot use the registry store");
}

// Reports the connection's latest error, so it has to be called before another SQLite call
// replaces that.
void RegistryStore::Fail(const std::string& what) {
  throw ERegistryStoreError(what + " " + file_ + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt* RegistryStore::Prepare(int slot, const char* sql) {
  // A reference into the cache, so the prepare below fills the slot itself. A failed prepare
  // leaves it null, and the next use tries again.
  sqlite3_stmt*& stmt = statements_[slot];
  if (!stmt &&
      sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    Fail("Cannot use the registry store");
  return stmt;
}

RegistryStore::KeyId RegistryStore::HiveKey(HKEY hive) const {
  switch (hive) {
    case HKEY_LOCAL_MACHINE:
      return kMachineKey;
    case HKEY_CURRENT_USER:
      return kUserKey;
    default:
      // HKEY_CLASSES_ROOT ends here as well; callers must first turn it into its path below
      // HKEY_LOCAL_MACHINE.
      throw ERegistryException("The registry store has no hive " + std::to_string(hive));
  }
}

std::optional<RegistryStore::KeyId> RegistryStore::FindSubKey(KeyId parent,
                                                              const std::string& name) {
  std::pair<KeyId, std::string> handle(parent, RegFoldName(name));
  if (depth_ > 0 && !interrupted_) {
    auto it = found_.find(handle);
    if (it != found_.end()) return it->second;
  }
  Statement s(*this, kFindSub);
  s.Bind(1, parent).Bind(2, handle.second);
  if (!s.Step()) return std::nullopt;
  const KeyId id = s.Int(0);
  if (depth_ > 0) found_.emplace(std::move(handle), id);
  return id;
}

RegistryStore::KeyId RegistryStore::CreateSubKey(KeyId parent, const std::string& name) {
  CheckKeyName(name);
  Transaction t(*this);
  KeyId id;
  if (auto found = FindSubKey(parent, name)) {
    id = *found;
  } else {
    BeforeWrite();
    Statement s(*this, kInsertKey);
    s.Bind(1, parent).Bind(2, name).Bind(3, RegFoldName(name)).Run();
    id = sqlite3_last_insert_rowid(db_);
    found_.emplace(std::pair(parent, RegFoldName(name)), id);
  }
  t.Commit();
  return id;
}

// An empty path returns the parent's id without checking that the key exists.
std::optional<RegistryStore::KeyId> RegistryStore::FindPath(KeyId parent,
                                                            const std::vector<std::string>& path) {
  std::optional<KeyId> key = parent;
  for (const std::string& name : path) {
    key = FindSubKey(*key, name);
    if (!key) break;
  }
  return key;
}

RegistryStore::KeyId RegistryStore::CreatePath(KeyId parent, const std::vector<std::string>& path) {
  if (path.size() > kMaxRegKeyDepth) throw ERegistryException("Registry key path too deep");
  // Covers the whole path: if the third name is invalid, the first two keys made on the way are
  // undone as well.
  Transaction t(*this);
  // Needed above all for an empty path, where no insert would run into the foreign key.
  if (!KeyExists(parent)) throw ERegistryException("The registry key no longer exists");
  KeyId key = parent;
  for (const std::string& name : path)
    key = CreateSubKey(key, name);
  t.Commit();
  return key;
}

bool RegistryStore::KeyExists(KeyId key) {
  Statement s(*this, kKeyName);
  return s.Bind(1, key).Step();
}

std::string RegistryStore::KeyName(KeyId key) {
  Statement s(*this, kKeyName);
  return s.Bind(1, key).Step() ? s.Text(0) : std::string();
}

bool RegistryStore::DeleteKey(KeyId key) {
  BeforeWrite();
  Statement s(*this, kDeleteKey);
  s.Bind(1, key).Run();
  ForgetKeys();
  return sqlite3_changes(db_) > 0;
}

std::vector<std::string> RegistryStore::SubKeyNames(KeyId key) {
  std::vector<std::string> names;
  Statement s(*this, kSubKeys);
  s.Bind(1, key);
  while (s.Step())
    names.push_back(s.Text(0));
  return names;
}

bool RegistryStore::HasSubKeys(KeyId key) {
  Statement s(*this, kHasSubKeys);
  return s.Bind(1, key).Step();
}

std::vector<std::string> RegistryStore::ValueNames(KeyId key) {
  std::vector<std::string> names;
  Statement s(*this, kValueNames);
  s.Bind(1, key);
  while (s.Step())
    names.push_back(s.Text(0));
  return names;
}

std::vector<RegistryStore::Value> RegistryStore::ReadValues(KeyId key) {
  std::vector<Value> values;
  Statement s(*this, kValuesOf);
  s.Bind(1, key);
  while (s.Step())
    values.push_back({s.Text(0), static_cast<uint32_t>(s.Int(1)), s.Blob(2)});
  return values;
}

std::vector<RegistryStore::SubKeyValue> RegistryStore::ReadSubKeyValues(KeyId key,
                                                                        const std::string& name) {
  std::vector<SubKeyValue> rows;
  Statement s(*this, kSubKeyValue);
  s.Bind(1, key).Bind(2, RegFoldName(name));
  while (s.Step()) {
    SubKeyValue& row = rows.emplace_back();
    row.subKey = s.Text(0);
    row.found = !s.IsNull(1);
    if (row.found) row.value = {name, static_cast<uint32_t>(s.Int(1)), s.Blob(2)};
  }
  return rows;
}

std::vector<std::pair<std::string, std::vector<RegistryStore::Value>>>
RegistryStore::ReadSubKeyRecords(KeyId key) {
  std::vector<std::pair<std::string, std::vector<Value>>> records;
  Statement s(*this, kSubKeyRecords);
  s.Bind(1, key);
  // The rows of one subkey come together, its values in the order they were created.
  std::string last;
  while (s.Step()) {
    std::string subKey = s.Text(0);
    if (records.empty() || subKey != last) {
      last = subKey;
      records.emplace_back(std::move(subKey), std::vector<Value>());
    }
    if (!s.IsNull(1))
      records.back().second.push_back({s.Text(1), static_cast<uint32_t>(s.Int(2)), s.Blob(3)});
  }
  return records;
}

bool RegistryStore::ReadValue(KeyId key, const std::string& name, uint32_t& type,
                              std::vector<uint8_t>& data) {
  Statement s(*this, kReadValue);
  s.Bind(1, key).Bind(2, RegFoldName(name));
  // Returns before type and data are touched, so a missing value leaves the caller's variables as
  // they were.
  if (!s.Step()) return false;
  type = static_cast<uint32_t>(s.Int(0));
  data = s.Blob(1);
  return true;
}

bool RegistryStore::ValueExists(KeyId key, const std::string& name) {
  Statement s(*this, kReadValue);
  return s.Bind(1, key).Bind(2, RegFoldName(name)).Step();
}

void RegistryStore::WriteValue(KeyId key, const std::string& name, uint32_t type,
                               const uint8_t* data, size_t size) {
  // All checks come before BeforeWrite, so refused input does not take the write lock.
  CheckValueName(name);
  if (size > kMaxRegValueBytes)
    throw ERegistryException("Registry value '" + name + "' is too large");
  if (type == REG_DWORD && size != 4)
    throw ERegistryException("Registry value '" + name + "' of type REG_DWORD needs 4 bytes");
  // One statement: the foreign key makes it fail when the key was deleted meanwhile.
  BeforeWrite();
  Statement s(*this, kWriteValue);
  s.Bind(1, key).Bind(2, name).Bind(3, RegFoldName(name)).Bind(4, int64_t{type});
  s.BindBlob(5, data, size).Run();
}

bool RegistryStore::DeleteValue(KeyId key, const std::string& name) {
  BeforeWrite();
  Statement s(*this, kDeleteValue);
  s.Bind(1, key).Bind(2, RegFoldName(name)).Run();
  return sqlite3_changes(db_) > 0;
}

void RegistryStore::Interrupt() {
  if (depth_ == 0 || interrupted_) return;
  // COMMIT ends the savepoints with the transaction.
  Statement(*this, kCommit).Run();
  interrupted_ = true;
  ForgetKeys();
  // A sync asked for meanwhile is due now that the writes are committed.
  if (std::exchange(flushPending_, false) && !inMemory_)
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void RegistryStore::Resume() {
  interrupted_ = false;
  try {
    Statement(*this, readingOuter_ ? kBeginRead : kBegin).Run();
  } catch (...) {
    interrupted_ = true;
    throw;
  }
  for (int level = 1; level < depth_; ++level)
    Statement(*this, kSavepoint).Run();
}

void RegistryStore::Flush() {
  if (inMemory_) return;
  if (depth_ > 0) {
    // A checkpoint cannot run inside a transaction that writes, and there is nothing committed yet
    // to make durable.
    flushPending_ = true;  // done once the outer transaction commits
    return;
  }
  // A passive checkpoint syncs the log first, so every commit so far survives a power cut; it
  // never waits for readers.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

RegistryStore::Transaction::Transaction(RegistryStore& store, bool write)
    : store_(store), level_(store.depth_) {
  if (store_.interrupted_) store_.Resume();
  // Made now, so that the destructor's rollback cannot fail for want of a statement.
  store_.Prepare(kRollback, kSql[kRollback]);
  store_.Prepare(kRollbackTo, kSql[kRollbackTo]);
  store_.Prepare(kRelease, kSql[kRelease]);
  Statement s(store_, level_ > 0 ? kSavepoint : write ? kBegin : kBeginRead);
  s.Run();
  if (level_ == 0) store_.readingOuter_ = !write;
  ++store_.depth_;
}

RegistryStore::Transaction::~Transaction() {
  if (done_) return;
  // Keys made since may be gone now, and their ids handed out again.
  store_.ForgetKeys();
  if (store_.interrupted_) {
    // Nothing is open since the interruption, so nothing is left to undo.
    if (level_ == 0) {
      store_.interrupted_ = false;
      store_.flushPending_ = false;
    }
    --store_.depth_;
    return;
  }
  if (level_ == 0) {
    sqlite3_step(store_.Prepare(kRollback, kSql[kRollback]));
    sqlite3_reset(store_.statements_[kRollback]);
    store_.flushPending_ = false;
  } else {
    sqlite3_step(store_.Prepare(kRollbackTo, kSql[kRollbackTo]));
    sqlite3_reset(store_.statements_[kRollbackTo]);
    sqlite3_step(store_.Prepare(kRelease, kSql[kRelease]));
    sqlite3_reset(store_.statements_[kRelease]);
  }
  --store_.depth_;
}

void RegistryStore::Transaction::Commit() {
  if (done_) return;
  if (store_.interrupted_) {
    // Committed already by the interruption, and nothing done since.
    done_ = true;
    --store_.depth_;
    if (level_ == 0) store_.interrupted_ = false;
    return;
  }
  {
    Statement s(store_, level_ == 0 ? kCommit : kRelease);
    s.Run();
  }
  done_ = true;
  --store_.depth_;
  if (level_ == 0) store_.ForgetKeys();
  if (level_ == 0 && std::exchange(store_.flushPending_, false)) store_.Flush();
}

}  // namespace zt
