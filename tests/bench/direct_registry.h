#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/registry_layout.h"
#include "platform/paths.h"
#include "platform/registry/store.h"
#include "platform/rtl.h"
#include "tests/support/scoped_platform.h"

namespace zt::bench {

// Key ids of the two hives in a store file.
inline constexpr int64_t kMachineHive = 1, kUserHive = 2;

// The keys and folder the floors of the install benchmarks work in, as paths from the hive.
inline const std::vector<std::string> kProductPath = {"Software", "Quenderwick", "Zentyp", "6.0"};
inline const std::vector<std::string> kLayoutsPath = {"System", "CurrentControlSet", "Control",
                                                      "keyboard layouts"};
inline const std::vector<std::string> kUninstallPath = {"Software", "Microsoft", "Windows",
                                                        "CurrentVersion", "Uninstall"};
// The all-users keyboard root of a fresh machine.
inline const std::string kKeyboardRoot =
    "C:\\Documents and Settings\\All Users\\Application Data\\Quenderwick\\Zentyp\\Keyboard\\";

// The floor of the registry benchmarks: the store's tables worked on straight through sqlite3,
// on a connection of its own, the cheapest correct way. One transaction per operation; a key
// found from its parent's id, which the caller keeps (no path walked from the hive twice);
// several values of a key, or one value of each subkey, read in one statement.
class DirectRegistry {
 public:
  // A value as stored: its name as written, its bytes.
  struct Value {
    std::string name;
    std::string data;
  };
  // A subkey with its values in the order they were created.
  struct Record {
    std::string name;
    std::vector<Value> values;
    // The value's data; '' when missing.
    std::string operator[](const std::string& name) const {
      const std::string fold = RegFoldName(name);
      for (const Value& value : values)
        if (RegFoldName(value.name) == fold) return value.data;
      return "";
    }
    bool Has(const std::string& name) const {
      const std::string fold = RegFoldName(name);
      for (const Value& value : values)
        if (RegFoldName(value.name) == fold) return true;
      return false;
    }
  };

  explicit DirectRegistry(const std::string& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db_, 15000);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr, nullptr,
                 nullptr);
    find_ = Prepare("SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
    subkeys_ = Prepare("SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY fold");
    values_ = Prepare("SELECT name, data FROM reg_values WHERE key_id = ?1 ORDER BY id");
    records_ = Prepare(
        "SELECT k.name, v.name, v.data FROM reg_keys k LEFT JOIN reg_values v ON v.key_id = k.id "
        "WHERE k.parent = ?1 ORDER BY k.fold, v.id");
    subkeyValue_ = Prepare(
        "SELECT k.name, v.data FROM reg_keys k LEFT JOIN reg_values v ON v.key_id = k.id AND "
        "v.fold = ?2 WHERE k.parent = ?1 ORDER BY k.fold");
    write_ = Prepare(
        "INSERT INTO reg_values(key_id, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key_id, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    deleteValues_ = Prepare("DELETE FROM reg_values WHERE key_id = ?1");
    insertKey_ = Prepare("INSERT INTO reg_keys(parent, name, fold) VALUES (?1, ?2, ?3)");
    deleteKey_ = Prepare("DELETE FROM reg_keys WHERE id = ?1");
  }
  ~DirectRegistry() {
    for (sqlite3_stmt* s : {find_, subkeys_, values_, records_, subkeyValue_, write_, deleteValues_,
                            insertKey_, deleteKey_})
      sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  DirectRegistry(const DirectRegistry&) = delete;
  DirectRegistry& operator=(const DirectRegistry&) = delete;

  // The subkey's id, or 0 when there is none.
  int64_t Find(int64_t parent, const std::string& name) {
    sqlite3_bind_int64(find_, 1, parent);
    Text(find_, 2, RegFoldName(name));
    int64_t key = sqlite3_step(find_) == SQLITE_ROW ? sqlite3_column_int64(find_, 0) : 0;
    Done(find_);
    return key;
  }
  // Walks `path` from `key`; 0 when a key on the way is missing.
  int64_t FindPath(int64_t key, const std::vector<std::string>& path) {
    for (const std::string& name : path)
      if (key) key = Find(key, name);
    return key;
  }
  // The subkey `name`, made when missing.
  int64_t Create(int64_t parent, const std::string& name) {
    if (int64_t found = Find(parent, name)) return found;
    sqlite3_bind_int64(insertKey_, 1, parent);
    Text(insertKey_, 2, name);
    Text(insertKey_, 3, RegFoldName(name));
    Step(insertKey_);
    return sqlite3_last_insert_rowid(db_);
  }
  int64_t CreatePath(int64_t key, const std::vector<std::string>& path) {
    for (const std::string& name : path)
      key = Create(key, name);
    return key;
  }
  // A key with everything below it (the schema cascades).
  void DeleteKey(int64_t key) {
    sqlite3_bind_int64(deleteKey_, 1, key);
    Step(deleteKey_);
  }

  std::vector<std::string> SubKeys(int64_t key) {
    std::vector<std::string> names;
    sqlite3_bind_int64(subkeys_, 1, key);
    while (sqlite3_step(subkeys_) == SQLITE_ROW)
      names.push_back(Column(subkeys_, 0));
    Done(subkeys_);
    return names;
  }
  // Every value of a key, in one statement.
  Record Values(int64_t key) {
    Record record;
    sqlite3_bind_int64(values_, 1, key);
    while (sqlite3_step(values_) == SQLITE_ROW)
      record.values.push_back({Column(values_, 0), Column(values_, 1)});
    Done(values_);
    return record;
  }
  // Each subkey of a key with all its values, in one statement.
  std::vector<Record> SubKeyRecords(int64_t key) {
    std::vector<Record> records;
    sqlite3_bind_int64(records_, 1, key);
    while (sqlite3_step(records_) == SQLITE_ROW) {
      std::string name = Column(records_, 0);
      if (records.empty() || records.back().name != name) records.push_back({name, {}});
      if (sqlite3_column_type(records_, 1) != SQLITE_NULL)
        records.back().values.push_back({Column(records_, 1), Column(records_, 2)});
    }
    Done(records_);
    return records;
  }
  // Each subkey of a key with its value `name` ('' when it has none), in one statement.
  std::vector<std::pair<std::string, std::string>> SubKeyValue(int64_t key,
                                                               const std::string& name) {
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3_bind_int64(subkeyValue_, 1, key);
    Text(subkeyValue_, 2, RegFoldName(name));
    while (sqlite3_step(subkeyValue_) == SQLITE_ROW)
      rows.emplace_back(Column(subkeyValue_, 0), Column(subkeyValue_, 1));
    Done(subkeyValue_);
    return rows;
  }
  // A REG_SZ value, made or replaced.
  void Write(int64_t key, const std::string& name, const std::string& text) {
    sqlite3_bind_int64(write_, 1, key);
    Text(write_, 2, name);
    Text(write_, 3, RegFoldName(name));
    sqlite3_bind_int64(write_, 4, REG_SZ);
    sqlite3_bind_blob(write_, 5, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    Step(write_);
  }
  // Every value of a key, in one statement.
  void DeleteValues(int64_t key) {
    sqlite3_bind_int64(deleteValues_, 1, key);
    Step(deleteValues_);
  }

  // One transaction: reading (a deferred BEGIN) or writing (BEGIN IMMEDIATE).
  void Begin(bool write) { Exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  // SQLite refuses a BEGIN inside an open transaction, and Exec turns that into an exception, so
  // each Begin needs its Commit before the next.
  void Commit() { Exec("COMMIT"); }

  // The whole registry as text: each key's path from its hive, then its values in the order
  // they were created with their types and bytes. Two stores hold the same when their texts
  // are equal, whatever ids their rows have.
  std::string Dump() {
    static const char kSql[] =
        "WITH RECURSIVE tree(id, path) AS (SELECT id, name FROM reg_keys WHERE parent IS NULL "
        "UNION ALL SELECT k.id, tree.path || '\\' || k.name FROM reg_keys k JOIN tree "
        "ON k.parent = tree.id) "
        "SELECT tree.path, v.name, v.type, hex(v.data) FROM tree LEFT JOIN reg_values v "
        "ON v.key_id = tree.id ORDER BY tree.path, v.id";
    sqlite3_stmt* stmt = Prepare(kSql);
    std::string text;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      text += Column(stmt, 0);
      if (sqlite3_column_type(stmt, 1) != SQLITE_NULL)
        text += "\t" + Column(stmt, 1) + "\t" + Column(stmt, 2) + "\t" + Column(stmt, 3);
      text += "\n";
    }
    sqlite3_finalize(stmt);
    return text;
  }

 private:
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
  static void Text(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  static std::string Column(sqlite3_stmt* stmt, int col) {
    const char* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : "";
  }
  void Step(sqlite3_stmt* stmt) {
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      std::string message = sqlite3_errmsg(db_);
      Done(stmt);
      throw std::runtime_error(message);
    }
    Done(stmt);
  }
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
  sqlite3_stmt* records_ = nullptr;
  sqlite3_stmt* subkeyValue_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
  sqlite3_stmt* deleteValues_ = nullptr;
  sqlite3_stmt* insertKey_ = nullptr;
  sqlite3_stmt* deleteKey_ = nullptr;
};

// What a machine holds: its registry (DirectRegistry::Dump) and every file and folder of its
// drive with the files' bytes.
inline std::string EndState(const std::string& registryFile) {
  std::string text = DirectRegistry(registryFile).Dump();
  const std::filesystem::path drive = HostPath("C:\\");
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive)) {
    const std::string name = std::filesystem::relative(entry.path(), drive).string();
    entries[name] = entry.is_directory() ? "<folder>" : test::ReadHostFile(entry.path().string());
  }
  for (const auto& [name, content] : entries)
    text += name + "\t" + content + "\n";
  return text;
}

// Once per benchmark, outside the timing: that the floor leaves what the program leaves. Each
// is given a new machine made the same way and returns its end state; a difference fails the
// benchmark, with the first line that differs.
template <class Program, class Floor>
bool SameEndState(benchmark::State& state, Program program, Floor floor) {
  const std::string expected = program(), got = floor();
  if (expected == got) return true;
  size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at])
    ++at;
  const size_t line =
      expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
  std::fprintf(stderr, "program: %s\nfloor:   %s\n",
               expected.substr(line, expected.find('\n', at) - line).c_str(),
               got.substr(line, got.find('\n', at) - line).c_str());
  state.SkipWithError("the floor leaves another state than the program");
  return false;
}

inline std::vector<std::string> Plus(std::vector<std::string> path, const std::string& name) {
  path.push_back(name);
  return path;
}

// The key and the "layout id" of the next Windows layout the keyboard installer makes, from
// each layout key's name and "layout id" (DirectRegistry::SubKeyValue over the layouts): the
// first free layout number of the product's own (low word 05FE, numbered from 1 in the
// layouts' order, up to the first gap of more than one), and the highest "layout id" + 1.
struct NewLayout {
  std::string key;
  std::string layoutId;
};
inline NewLayout NextLayout(const std::vector<std::pair<std::string, std::string>>& layouts) {
  int64_t maxId = 1;
  for (const auto& [name, layoutId] : layouts) {
    const int64_t v = RegStrToHexDef(layoutId, 0);
    if (v >= maxId) maxId = v + 1;
  }
  int free = 1;
  for (const auto& [name, layoutId] : layouts) {
    const uint32_t v = RegStrToHexDef(name, 0);
    if ((v & 0xFFFF) != 0x05FE) continue;
    const int number = static_cast<int>(v >> 16);
    if (number == free)
      ++free;
    else if (number > free + 1)
      break;
  }
  return {IntToHex((static_cast<int64_t>(free) << 16) | 0x05FE, 8), IntToHex(maxId, 4)};
}

// ProductPath("Active Keyboards", "abc") gives Software, Quenderwick, Zentyp, 6.0, Active
// Keyboards, abc; without a name the path stops at the subkey.
inline std::vector<std::string> ProductPath(const std::string& subKey,
                                            const std::string& name = "") {
  std::vector<std::string> path = {"Software", "Quenderwick", "Zentyp", "6.0", subKey};
  if (!name.empty()) path.push_back(name);
  return path;
}

// The floor of TRegKeyboardList Load then RemoveStaleAndSave, one operation in one writing
// transaction: the installed keyboards of each root and the user's active entries each read
// in one statement (a record per subkey), the keyboard files read; then each keyboard's
// active entry written and the numbered values of "Active Keyboards" rewritten. `more` does
// the rest of an operation that holds the list's work, in the same transaction. Returns the
// bytes of keyboard files read.
inline size_t DirectKeyboardListWork(DirectRegistry& direct,
                                     const std::function<void(DirectRegistry&)>& more = nullptr) {
  struct Keyboard {
    std::string name;
    std::string hotkey;
  };
  std::vector<Keyboard> keyboards;
  size_t bytes = 0;
  direct.Begin(true);
  const int64_t userProduct = direct.FindPath(kUserHive, ProductPath("Active Keyboards"));
  std::map<std::string, DirectRegistry::Record> active;
  for (DirectRegistry::Record& record : direct.SubKeyRecords(userProduct))
    active.emplace(RegFoldName(record.name), std::move(record));
  for (int64_t hive : {kMachineHive, kUserHive}) {
    for (const DirectRegistry::Record& record :
         direct.SubKeyRecords(direct.FindPath(hive, ProductPath("Installed Keyboards")))) {
      bytes += test::ReadHostFile(HostPath(record["zentyp file"])).size();
      const auto state = active.find(RegFoldName(record.name));
      keyboards.push_back({record.name, state == active.end()
                                            ? record["zentyp default hotkey"]
                                            : state->second["zentyp active hotkey"]});
    }
  }
  std::stable_sort(keyboards.begin(), keyboards.end(), [](const Keyboard& a, const Keyboard& b) {
    return LowerCase(a.name) < LowerCase(b.name);
  });
  for (size_t i = 0; i < keyboards.size(); ++i) {
    const int64_t key = direct.Create(userProduct, keyboards[i].name);
    direct.Write(key, "zentyp id", IntToHex(static_cast<int64_t>(i), 8));
    direct.Write(key, "zentyp active hotkey", keyboards[i].hotkey);
  }
  direct.DeleteValues(userProduct);
  for (size_t i = 0; i < keyboards.size(); ++i)
    direct.Write(userProduct, IntToStr(static_cast<int64_t>(i)), keyboards[i].name);
  if (more) more(direct);
  direct.Commit();
  return bytes;
}

}  // namespace zt::bench
