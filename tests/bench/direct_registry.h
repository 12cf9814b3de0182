/*
 * Times raw SQLite access to the registry store, so that benchmarks have a floor to measure
 * against. A DirectRegistry prepares its statements once on its own connection. Callers walk a
 * path of names to a numeric key id, then pass that id to the value calls. Each call binds, steps
 * and resets a shared statement, so a result is copied out before the reset.
 * DirectKeyboardListWork replays a keyboard list's load and save through these calls, and needs
 * the keys it opens to exist already.
 */
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/registry/store.h"
#include "platform/rtl.h"
#include "tests/support/scoped_platform.h"

namespace zt::bench {

// Key ids of the two hives in a store file.
inline constexpr int64_t kMachineHive = 1, kUserHive = 2;

// The registry store's own statements on a connection of their own: the baseline that the
// registry benchmarks compare TRegistry and the keyboard model with.
class DirectRegistry {
 public:
  explicit DirectRegistry(const std::string& file) {
    // Without SQLITE_OPEN_CREATE a missing file is not created, and the first Prepare then throws.
    // NOMUTEX leaves out SQLite's own locking, so two threads must not use one object at the same
    // time.
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Waits up to 15 seconds for a lock held by another connection to the same file, instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 15000);
    // Foreign keys are a per-connection setting; DeleteKey relies on them to remove what lies
    // below a key.
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr, nullptr,
                 nullptr);
    find_ = Prepare("SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
    subkeys_ = Prepare("SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY fold");
    values_ = Prepare("SELECT name FROM reg_values WHERE key_id = ?1 ORDER BY id");
    read_ = Prepare("SELECT type, data FROM reg_values WHERE key_id = ?1 AND fold = ?2");
    // On a conflict only type and data change. The row keeps its id, so an overwritten value keeps
    // its place in the order of values_, and also its first spelling of the name.
    write_ = Prepare(
        "INSERT INTO reg_values(key_id, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key_id, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    delete_ = Prepare("DELETE FROM reg_values WHERE key_id = ?1 AND fold = ?2");
    insertKey_ = Prepare("INSERT INTO reg_keys(parent, name, fold) VALUES (?1, ?2, ?3)");
    deleteKey_ = Prepare("DELETE FROM reg_keys WHERE id = ?1");
  }
  ~DirectRegistry() {
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so these
    // go first.
    for (sqlite3_stmt* s :
         {find_, subkeys_, values_, read_, write_, delete_, insertKey_, deleteKey_})
      sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  // Does one lookup per name, each result being the parent of the next; an empty path gives the
  // hive itself. A missing key throws, where Find returns 0.
  int64_t OpenPath(int64_t hive, const std::vector<std::string>& path) {
    int64_t key = hive;
    for (const std::string& name : path) {
      std::string fold = RegFoldName(name);
      Text(find_, 2, fold);
      sqlite3_bind_int64(find_, 1, key);
      if (sqlite3_step(find_) != SQLITE_ROW) throw std::runtime_error("no key " + name);
      key = sqlite3_column_int64(find_, 0);
      // The id is read before this reset, which ends the row; the next round can bind again only
      // after it.
      Done(find_);
    }
    return key;
  }
  // The subkey's id, or 0 when there is none.
  int64_t Find(int64_t parent, const std::string& name) {
    Text(find_, 2, RegFoldName(name));
    sqlite3_bind_int64(find_, 1, parent);
    int64_t key = sqlite3_step(find_) == SQLITE_ROW ? sqlite3_column_int64(find_, 0) : 0;
    Done(find_);
    return key;
  }
  // Finds or creates each key of the path.
  int64_t CreatePath(int64_t hive, const std::vector<std::string>& path) {
    int64_t key = hive;
    for (const std::string& name : path) {
      int64_t found = Find(key, name);
      if (!found) {
        sqlite3_bind_int64(insertKey_, 1, key);
        Text(insertKey_, 2, name);
        Text(insertKey_, 3, RegFoldName(name));
        if (sqlite3_step(insertKey_) != SQLITE_DONE) throw std::runtime_error("create failed");
        Done(insertKey_);
        // The new row's rowid serves as its key id and becomes the parent of the next name.
        found = sqlite3_last_insert_rowid(db_);
      }
      key = found;
    }
    return key;
  }
  // A key with everything below it (the schema cascades).
  void DeleteKey(int64_t key) {
    sqlite3_bind_int64(deleteKey_, 1, key);
    if (sqlite3_step(deleteKey_) != SQLITE_DONE) throw std::runtime_error("delete failed");
    Done(deleteKey_);
  }
  // Works for both listing statements because each takes the key as its only parameter and returns
  // the name in column 0.
  std::vector<std::string> Names(sqlite3_stmt* stmt, int64_t key) {
    std::vector<std::string> names;
    sqlite3_bind_int64(stmt, 1, key);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    Done(stmt);
    return names;
  }
  std::vector<std::string> SubKeys(int64_t key) { return Names(subkeys_, key); }
  std::vector<std::string> Values(int64_t key) { return Names(values_, key); }
  bool Exists(int64_t key, const std::string& name) {
    std::string fold = RegFoldName(name);
    sqlite3_bind_int64(read_, 1, key);
    Text(read_, 2, fold);
    bool found = sqlite3_step(read_) == SQLITE_ROW;
    Done(read_);
    return found;
  }
  // Returns the stored bytes whatever their type. A missing value and an empty one both give an
  // empty string; Exists tells them apart.
  std::string Read(int64_t key, const std::string& name) {
    std::string fold = RegFoldName(name);
    sqlite3_bind_int64(read_, 1, key);
    Text(read_, 2, fold);
    std::string text;
    if (sqlite3_step(read_) == SQLITE_ROW)
      text.assign(static_cast<const char*>(sqlite3_column_blob(read_, 1)),
                  static_cast<size_t>(sqlite3_column_bytes(read_, 1)));
    Done(read_);
    return text;
  }
  void Write(int64_t key, const std::string& name, const std::string& text) {
    std::string fold = RegFoldName(name);
    sqlite3_bind_int64(write_, 1, key);
    Text(write_, 2, name);
    Text(write_, 3, fold);
    sqlite3_bind_int64(write_, 4, REG_SZ);
    sqlite3_bind_blob(write_, 5, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(write_) != SQLITE_DONE) throw std::runtime_error("write failed");
    Done(write_);
  }
  // Deleting a value that is not there matches no row and still succeeds.
  void Delete(int64_t key, const std::string& name) {
    std::string fold = RegFoldName(name);
    sqlite3_bind_int64(delete_, 1, key);
    Text(delete_, 2, fold);
    if (sqlite3_step(delete_) != SQLITE_DONE) throw std::runtime_error("delete failed");
    Done(delete_);
  }

  // One transaction around a group of the statements above: reading (a deferred BEGIN) or
  // writing (BEGIN IMMEDIATE).
  void Begin(bool write) { Exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  // SQLite refuses a BEGIN inside an open transaction, and Exec turns that into an exception, so
  // each Begin needs its Commit before the next.
  void Commit() { Exec("COMMIT"); }

 private:
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so callers may pass a temporary
  // such as the result of RegFoldName.
  static void Text(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // A reset alone keeps the old bindings; clearing them makes a parameter forgotten in the next
  // call NULL rather than a leftover.
  static void Done(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    return stmt;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* subkeys_ = nullptr;
  sqlite3_stmt* values_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* insertKey_ = nullptr;
  sqlite3_stmt* deleteKey_ = nullptr;
};

// ProductPath("Active Keyboards", "abc") gives Software, Quenderwick, Zentyp, 6.0, Active
// Keyboards, abc; without a name the path stops at the subkey.
inline std::vector<std::string> ProductPath(const std::string& subKey,
                                            const std::string& name = "") {
  std::vector<std::string> path = {"Software", "Quenderwick", "Zentyp", "6.0", subKey};
  if (!name.empty()) path.push_back(name);
  return path;
}

// The floor of TRegKeyboardList Load and RemoveStaleAndSave: per keyboard the installed key
// (four values and the test for a visual keyboard), the active key (two tests and two reads)
// and the file; then the active subkeys listed twice, each active key written and the
// numbered values rewritten. With `grouped` (the floor) the reads go in one read transaction
// and the writes in one write transaction. Returns the bytes of keyboard files read.
inline size_t DirectKeyboardListWork(DirectRegistry& direct, bool grouped = true) {
  std::vector<std::string> names;
  size_t bytes = 0;
  // When not grouped, each statement runs in a transaction of its own, so each write commits
  // separately.
  if (grouped) direct.Begin(false);
  // This order sets the numbers written below: machine keyboards A and B and user keyboard C
  // become 0, 1 and 2. "Installed Keyboards" must exist in both hives, even if empty, or OpenPath
  // throws.
  for (int64_t hive : {kMachineHive, kUserHive}) {
    for (const std::string& name :
         direct.SubKeys(direct.OpenPath(hive, ProductPath("Installed Keyboards")))) {
      int64_t key = direct.OpenPath(hive, ProductPath("Installed Keyboards", name));
      benchmark::DoNotOptimize(direct.Read(key, "zentyp default hotkey"));
      std::string file = direct.Read(key, "zentyp file");
      benchmark::DoNotOptimize(direct.Read(key, "zentyp keyboard id"));
      benchmark::DoNotOptimize(direct.Read(key, "default language id"));
      benchmark::DoNotOptimize(direct.Read(key, "package name"));
      benchmark::DoNotOptimize(direct.Exists(key, "visual keyboard"));
      int64_t active = direct.OpenPath(kUserHive, ProductPath("Active Keyboards", name));
      if (direct.Exists(active, "zentyp id"))
        benchmark::DoNotOptimize(direct.Read(active, "zentyp id"));
      if (direct.Exists(active, "zentyp active hotkey"))
        benchmark::DoNotOptimize(direct.Read(active, "zentyp active hotkey"));
      bytes += test::ReadHostFile(HostPath(file)).size();
      names.push_back(name);
    }
  }
  int64_t activeKeyboards = direct.OpenPath(kUserHive, ProductPath("Active Keyboards"));
  benchmark::DoNotOptimize(direct.SubKeys(activeKeyboards));
  if (grouped) {
    // The read transaction has to end before the write transaction can begin on the same
    // connection.
    direct.Commit();
    direct.Begin(true);
  }
  benchmark::DoNotOptimize(direct.SubKeys(activeKeyboards));
  for (size_t i = 0; i < names.size(); ++i) {
    int64_t active = direct.OpenPath(kUserHive, ProductPath("Active Keyboards", names[i]));
    // The index as eight hex digits: the fourth keyboard gets "00000003".
    direct.Write(active, "zentyp id", IntToHex(static_cast<int64_t>(i), 8));
    direct.Write(active, "zentyp active hotkey", "0");
  }
  // Values returns a finished list, so no cursor is open on the rows being deleted. Without this
  // step, going from three keyboards to two would leave the old value "2" behind.
  for (const std::string& value : direct.Values(activeKeyboards))
    direct.Delete(activeKeyboards, value);
  for (size_t i = 0; i < names.size(); ++i)
    direct.Write(activeKeyboards, IntToStr(static_cast<int64_t>(i)), names[i]);
  if (grouped) direct.Commit();
  return bytes;
}

}  // namespace zt::bench
