// The keyboard model over the registry: TRegKeyboardList.Load then RemoveStaleAndSave with 200
// installed keyboards (100 for all users, 100 for the user), each seen by the user before,
// beside a twin that reads the same keyboard files and issues the same registry reads and
// writes straight through sqlite3 on the same file.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/reg_keyboards.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

constexpr int kPerRoot = 100;
const std::string kProduct = "\\Software\\Quenderwick\\Zentyp\\6.0\\";
const std::vector<std::string> kProductPath = {"Software", "Quenderwick", "Zentyp", "6.0"};

std::string KeyboardName(bool allUsers, int i) {
  return (allUsers ? "Common" : "Mine") + IntToStr(1000 + i);
}

std::string KeyboardFile(bool allUsers, int i) {
  return "C:\\Keyboards\\" + KeyboardName(allUsers, i) + "\\" + KeyboardName(allUsers, i) + ".ztx";
}

struct Machine {
  test::ScopedPlatform platform;
  std::string file;
  Machine() {
    file = platform.Scratch("registry.db");
    platform->MutableConfig().registryFile = file;
    for (bool allUsers : {true, false}) {
      for (int i = 0; i < kPerRoot; ++i) {
        std::string name = KeyboardName(allUsers, i);
        test::WriteHostFile(HostPath(KeyboardFile(allUsers, i)),
                            test::ZtxWriter()
                                .LanguageID(0x0407)
                                .HotKey(0x20041)
                                .Texts(name + " keyboard", "(c)", "Hello")
                                .Build());
        TRegistry reg;
        reg.SetRootKey(allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
        if (!reg.OpenKey(kProduct + "Installed Keyboards\\" + name, true))
          throw std::runtime_error("cannot install");
        reg.WriteString("zentyp file", KeyboardFile(allUsers, i));
        reg.WriteString("zentyp keyboard id", "00000000");
        reg.WriteString("default language id", "00000407");
        reg.WriteString("zentyp default hotkey", "131137");
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (!reg.OpenKey(kProduct + "Active Keyboards\\" + name, true))
          throw std::runtime_error("cannot activate");
        reg.WriteString("zentyp id", "00000000");
        reg.WriteString("zentyp active hotkey", "0");
      }
    }
  }
};

void BM_Keyboards_LoadRemoveStaleAndSave(benchmark::State& state) {
  Machine machine;
  for (auto _ : state) {
    TRegKeyboardList list;
    list.Load();
    list.RemoveStaleAndSave();
    if (list.Count() != 2 * kPerRoot || list.Items(0).KeyboardName.empty())
      state.SkipWithError("keyboards not read");
  }
}
BENCHMARK(BM_Keyboards_LoadRemoveStaleAndSave)->Unit(benchmark::kMillisecond);

// The store's statements, on a connection of their own.
class Direct {
 public:
  explicit Direct(const std::string& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db_, 15000);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr, nullptr,
                 nullptr);
    find_ = Prepare("SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
    subkeys_ = Prepare("SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY fold");
    values_ = Prepare("SELECT name FROM reg_values WHERE key_id = ?1 ORDER BY id");
    read_ = Prepare("SELECT type, data FROM reg_values WHERE key_id = ?1 AND fold = ?2");
    write_ = Prepare(
        "INSERT INTO reg_values(key_id, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key_id, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    delete_ = Prepare("DELETE FROM reg_values WHERE key_id = ?1 AND fold = ?2");
  }
  ~Direct() {
    for (sqlite3_stmt* s : {find_, subkeys_, values_, read_, write_, delete_})
      sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  int64_t OpenPath(int64_t hive, const std::vector<std::string>& path) {
    int64_t key = hive;
    for (const std::string& name : path) {
      std::string fold = RegFoldName(name);
      Text(find_, 2, fold);
      sqlite3_bind_int64(find_, 1, key);
      if (sqlite3_step(find_) != SQLITE_ROW) throw std::runtime_error("no key " + name);
      key = sqlite3_column_int64(find_, 0);
      Done(find_);
    }
    return key;
  }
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
  void Delete(int64_t key, const std::string& name) {
    std::string fold = RegFoldName(name);
    sqlite3_bind_int64(delete_, 1, key);
    Text(delete_, 2, fold);
    if (sqlite3_step(delete_) != SQLITE_DONE) throw std::runtime_error("delete failed");
    Done(delete_);
  }

 private:
  static void Text(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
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
  sqlite3_stmt* read_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

std::vector<std::string> Path(const std::string& subKey, const std::string& name = "") {
  std::vector<std::string> path = kProductPath;
  path.push_back(subKey);
  if (!name.empty()) path.push_back(name);
  return path;
}

std::string ReadFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The same work as the model: per keyboard the installed key (four values and the test for a
// visual keyboard), the active key (two tests and two reads), the file; then the active
// subkeys listed twice, each active key written, and the numbered values rewritten.
void BM_Direct_LoadRemoveStaleAndSave(benchmark::State& state) {
  Machine machine;
  Direct direct(machine.file);
  constexpr int64_t kMachineHive = 1, kUserHive = 2;
  for (auto _ : state) {
    std::vector<std::string> names;
    size_t bytes = 0;
    for (int64_t hive : {kMachineHive, kUserHive}) {
      for (const std::string& name :
           direct.SubKeys(direct.OpenPath(hive, Path("Installed Keyboards")))) {
        int64_t key = direct.OpenPath(hive, Path("Installed Keyboards", name));
        benchmark::DoNotOptimize(direct.Read(key, "zentyp default hotkey"));
        std::string file = direct.Read(key, "zentyp file");
        benchmark::DoNotOptimize(direct.Read(key, "zentyp keyboard id"));
        benchmark::DoNotOptimize(direct.Read(key, "default language id"));
        benchmark::DoNotOptimize(direct.Read(key, "package name"));
        benchmark::DoNotOptimize(direct.Exists(key, "visual keyboard"));
        int64_t active = direct.OpenPath(kUserHive, Path("Active Keyboards", name));
        if (direct.Exists(active, "zentyp id"))
          benchmark::DoNotOptimize(direct.Read(active, "zentyp id"));
        if (direct.Exists(active, "zentyp active hotkey"))
          benchmark::DoNotOptimize(direct.Read(active, "zentyp active hotkey"));
        bytes += ReadFile(HostPath(file)).size();
        names.push_back(name);
      }
    }
    int64_t activeKeyboards = direct.OpenPath(kUserHive, Path("Active Keyboards"));
    benchmark::DoNotOptimize(direct.SubKeys(activeKeyboards));
    benchmark::DoNotOptimize(direct.SubKeys(activeKeyboards));
    for (size_t i = 0; i < names.size(); ++i) {
      int64_t active = direct.OpenPath(kUserHive, Path("Active Keyboards", names[i]));
      direct.Write(active, "zentyp id", IntToHex(static_cast<int64_t>(i), 8));
      direct.Write(active, "zentyp active hotkey", "0");
    }
    for (const std::string& value : direct.Values(activeKeyboards))
      direct.Delete(activeKeyboards, value);
    for (size_t i = 0; i < names.size(); ++i)
      direct.Write(activeKeyboards, IntToStr(static_cast<int64_t>(i)), names[i]);
    if (bytes == 0) state.SkipWithError("files not read");
  }
}
BENCHMARK(BM_Direct_LoadRemoveStaleAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
