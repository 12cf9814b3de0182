// The cost of TRegistry over the SQL it issues: each registry benchmark has a twin that runs
// the same statements in the same transactions straight through sqlite3 on the same file.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

const std::vector<std::string> kPath = {"Software", "Quenderwick", "Zentyp", "6.0"};
const char kPathText[] = "Software\\Quenderwick\\Zentyp\\6.0";

// A machine whose registry is a file, holding the product key with "root path".
struct Machine {
  test::ScopedPlatform platform;
  std::string file;
  Machine() {
    file = platform.Scratch("registry.db");
    platform->MutableConfig().registryFile = file;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kPathText, true)) throw std::runtime_error("cannot make the key");
    reg.WriteString("root path", "C:\\Program Files\\Zentyp\\");
  }
};

// The store's statements, on a connection of their own.
class Direct {
 public:
  explicit Direct(const std::string& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db_, 15000);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr, nullptr,
                 nullptr);
    find_ = Prepare("SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
    read_ = Prepare("SELECT type, data FROM reg_values WHERE key_id = ?1 AND fold = ?2");
    write_ = Prepare(
        "INSERT INTO reg_values(key_id, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key_id, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  }
  ~Direct() {
    for (sqlite3_stmt* s : {find_, read_, write_})
      sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  int64_t OpenPath(const std::vector<std::string>& path) {
    int64_t key = 1;  // HKEY_LOCAL_MACHINE
    for (const std::string& name : path) {
      std::string fold = RegFoldName(name);
      sqlite3_bind_int64(find_, 1, key);
      sqlite3_bind_text(find_, 2, fold.data(), static_cast<int>(fold.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(find_) != SQLITE_ROW) throw std::runtime_error("no key");
      key = sqlite3_column_int64(find_, 0);
      sqlite3_reset(find_);
      sqlite3_clear_bindings(find_);
    }
    return key;
  }
  std::string Read(int64_t key, const std::string& name) {
    std::string fold = RegFoldName(name);
    sqlite3_bind_int64(read_, 1, key);
    sqlite3_bind_text(read_, 2, fold.data(), static_cast<int>(fold.size()), SQLITE_TRANSIENT);
    std::string text;
    if (sqlite3_step(read_) == SQLITE_ROW)
      text.assign(static_cast<const char*>(sqlite3_column_blob(read_, 1)),
                  static_cast<size_t>(sqlite3_column_bytes(read_, 1)));
    sqlite3_reset(read_);
    sqlite3_clear_bindings(read_);
    return text;
  }
  void Write(int64_t key, const std::string& name, const std::string& text) {
    std::string fold = RegFoldName(name);
    sqlite3_bind_int64(write_, 1, key);
    sqlite3_bind_text(write_, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(write_, 3, fold.data(), static_cast<int>(fold.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(write_, 4, REG_SZ);
    sqlite3_bind_blob(write_, 5, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(write_) != SQLITE_DONE) throw std::runtime_error("write failed");
    sqlite3_reset(write_);
    sqlite3_clear_bindings(write_);
  }

 private:
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    return stmt;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
};

std::vector<std::string> ValueNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i)
    names.push_back("value " + std::to_string(i));
  return names;
}

void BM_Registry_OpenReadClose(benchmark::State& state) {
  Machine machine;
  for (auto _ : state) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(kPathText)) state.SkipWithError("no key");
    benchmark::DoNotOptimize(reg.ReadString("root path"));
    reg.CloseKey();
  }
}
BENCHMARK(BM_Registry_OpenReadClose);

void BM_Direct_OpenReadClose(benchmark::State& state) {
  Machine machine;
  Direct direct(machine.file);
  for (auto _ : state) {
    int64_t key = direct.OpenPath(kPath);
    benchmark::DoNotOptimize(direct.Read(key, "root path"));
  }
}
BENCHMARK(BM_Direct_OpenReadClose);

void BM_Registry_Write1000(benchmark::State& state) {
  Machine machine;
  std::vector<std::string> names = ValueNames();
  for (auto _ : state) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kPathText, true)) state.SkipWithError("no key");
    for (const std::string& name : names)
      reg.WriteString(name, "C:\\Program Files\\Zentyp\\Keyboards\\greek.ztx");
    reg.CloseKey();
  }
}
BENCHMARK(BM_Registry_Write1000)->Unit(benchmark::kMillisecond);

void BM_Direct_Write1000(benchmark::State& state) {
  Machine machine;
  Direct direct(machine.file);
  std::vector<std::string> names = ValueNames();
  for (auto _ : state) {
    int64_t key = direct.OpenPath(kPath);
    for (const std::string& name : names)
      direct.Write(key, name, "C:\\Program Files\\Zentyp\\Keyboards\\greek.ztx");
  }
}
BENCHMARK(BM_Direct_Write1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
