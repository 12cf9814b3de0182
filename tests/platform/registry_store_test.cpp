#include "platform/registry/store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Takes the characters as they are and adds no closing NUL, so the comparisons below are on the
// exact bytes written.
std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(RegistryStore, AFileStoreIsSeededOnceAndKeepsItsData) {
  test::ScopedPlatform machine;
  std::string file = machine.Scratch("registry.db");
  {
    RegistryStore store(file);
    RegistryStore::KeyId key = store.CreatePath(
        store.HiveKey(HKEY_LOCAL_MACHINE), {"Software", "Microsoft", "Windows", "CurrentVersion"});
    uint32_t type;
    std::vector<uint8_t> data;
    ASSERT_TRUE(store.ReadValue(key, "programfilesdir", type, data));
    EXPECT_EQ(type, REG_SZ);
    // Removing a seeded value is the probe: a second seeding at the next open would bring it back.
    ASSERT_TRUE(store.DeleteValue(key, "ProgramFilesDir"));
    store.WriteValue(store.CreatePath(store.HiveKey(HKEY_CURRENT_USER), {"Kept"}), "v", REG_SZ,
                     Bytes("yes"));
  }
  RegistryStore store(file);
  RegistryStore::KeyId key = *store.FindPath(
      store.HiveKey(HKEY_LOCAL_MACHINE), {"Software", "Microsoft", "Windows", "CurrentVersion"});
  EXPECT_FALSE(store.ValueExists(key, "ProgramFilesDir")) << "seeded again on reopening";
  uint32_t type;
  std::vector<uint8_t> data;
  ASSERT_TRUE(store.ReadValue(*store.FindPath(store.HiveKey(HKEY_CURRENT_USER), {"kept"}), "V",
                              type, data));
  EXPECT_EQ(data, Bytes("yes"));
}

TEST(RegistryStore, RefusesAFileThatIsNotAStore) {
  test::ScopedPlatform machine;
  std::string file = machine.Scratch("not-a-store.db");
  // Gives SQLite enough bytes to look for its header and find none. An empty file would not do, as
  // SQLite takes that for a new database.
  test::WriteHostFile(file, std::string(4096, 'x'));
  EXPECT_THROW(RegistryStore{file}, ERegistryStoreError);
  // Through TRegistry too: the cause reaches the caller, it is not a missing key.
  machine->MutableConfig().registryFile = file;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  try {
    reg.OpenKeyReadOnly("Software");
    ADD_FAILURE() << "opened";
  } catch (const ERegistryStoreError& e) {
    EXPECT_EQ(e.Message(), "Cannot open the registry store " + file + ": file is not a database");
  }
}

// A reading transaction that comes to write goes on as a writing one from the newest state,
// even when another connection wrote since its reads began.
TEST(RegistryStore, AReadingTransactionThatWritesSeesAndKeepsTheNewestState) {
  test::ScopedPlatform machine;
  std::string file = machine.Scratch("registry.db");
  RegistryStore a(file), b(file);
  RegistryStore::KeyId user = a.HiveKey(HKEY_CURRENT_USER);
  RegistryStore::KeyId key = a.CreatePath(user, {"Shared"});
  uint32_t type;
  std::vector<uint8_t> data;
  {
    RegistryStore::Transaction walk(a, false);
    // The first read fixes the state that walk sees; the write through b just below is stored but
    // stays hidden from a.
    EXPECT_FALSE(a.ReadValue(key, "other", type, data));
    b.WriteValue(key, "other", REG_SZ, Bytes("b"));
    EXPECT_FALSE(a.ReadValue(key, "other", type, data)) << "one moment until the first write";
    {
      // The first write comes in a nested transaction, which has to move the surrounding read
      // transaction on to the newest state. From then on a sees the value from b.
      RegistryStore::Transaction step(a);
      a.WriteValue(key, "mine", REG_SZ, Bytes("a"));
      step.Commit();
    }
    EXPECT_TRUE(a.ReadValue(key, "other", type, data));
    {
      // Ends without Commit, so its write is undone while walk and the committed step go on.
      RegistryStore::Transaction dropped(a);
      a.WriteValue(key, "dropped", REG_SZ, Bytes("x"));
    }
    walk.Commit();
  }
  // Read through b, so the value must really have been stored by walk.Commit() and not merely be
  // visible inside a.
  EXPECT_TRUE(b.ReadValue(key, "mine", type, data));
  EXPECT_EQ(data, Bytes("a"));
  EXPECT_FALSE(b.ValueExists(key, "dropped"));
}

TEST(RegistryStore, TransactionsNestAndRollBack) {
  test::ScopedPlatform machine;
  RegistryStore store("");
  RegistryStore::KeyId user = store.HiveKey(HKEY_CURRENT_USER);
  {
    RegistryStore::Transaction outer(store);
    store.CreatePath(user, {"Kept"});
    {
      // Leaving the block rolls back this level alone; outer can still commit Kept.
      RegistryStore::Transaction inner(store);
      store.CreatePath(user, {"Dropped"});
    }
    outer.Commit();
  }
  {
    RegistryStore::Transaction lost(store);
    store.CreatePath(user, {"Lost"});
  }
  // The seed's own keys of the user hive are left out.
  EXPECT_TRUE(store.FindSubKey(user, "Kept"));
  EXPECT_FALSE(store.FindSubKey(user, "Dropped"));
  EXPECT_FALSE(store.FindSubKey(user, "Lost"));
}

// The reads of many values in one statement give what the reads one at a time give: subkeys
// in their order (one without values too), values in the order they were made (a rewritten
// one keeps its place), names without regard to case, any type.
TEST(RegistryStore, ReadsOfManyValuesGiveWhatReadsOneAtATimeGive) {
  test::ScopedPlatform machine;
  RegistryStore store("");
  const RegistryStore::KeyId parent = store.CreatePath(store.HiveKey(HKEY_CURRENT_USER), {"P"});
  const RegistryStore::KeyId b = store.CreateSubKey(parent, "b");
  store.CreateSubKey(parent, "A");
  const RegistryStore::KeyId c = store.CreateSubKey(parent, "_c");
  store.WriteValue(b, "x", REG_DWORD, std::vector<uint8_t>(4, 1));
  store.WriteValue(b, "Layout ID", REG_SZ, Bytes("0002"));
  store.WriteValue(b, "x", REG_BINARY, Bytes("again"));
  store.WriteValue(c, "layout id", REG_DWORD, std::vector<uint8_t>(4, 7));

  const std::vector<std::string> names = store.SubKeyNames(parent);
  const auto records = store.ReadSubKeyRecords(parent);
  const auto layoutIds = store.ReadSubKeyValues(parent, "LAYOUT id");
  ASSERT_EQ(records.size(), names.size());
  ASSERT_EQ(layoutIds.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const RegistryStore::KeyId key = *store.FindSubKey(parent, names[i]);
    EXPECT_EQ(records[i].first, names[i]);
    EXPECT_EQ(layoutIds[i].subKey, names[i]);
    const std::vector<std::string> valueNames = store.ValueNames(key);
    const std::vector<RegistryStore::Value> values = store.ReadValues(key);
    ASSERT_EQ(values.size(), valueNames.size());
    ASSERT_EQ(records[i].second.size(), valueNames.size());
    for (size_t v = 0; v < valueNames.size(); ++v) {
      uint32_t type;
      std::vector<uint8_t> data;
      ASSERT_TRUE(store.ReadValue(key, valueNames[v], type, data));
      for (const RegistryStore::Value& value : {values[v], records[i].second[v]}) {
        EXPECT_EQ(value.name, valueNames[v]);
        EXPECT_EQ(value.type, type);
        EXPECT_EQ(value.data, data);
      }
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    EXPECT_EQ(layoutIds[i].found, store.ReadValue(key, "layout id", type, data));
    EXPECT_EQ(layoutIds[i].value.type, layoutIds[i].found ? type : uint32_t{REG_NONE});
    EXPECT_EQ(layoutIds[i].value.data, data);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "_c"}));
}

TEST(RegistryStore, DeletingADeepTreeTakesEverything) {
  test::ScopedPlatform machine;
  RegistryStore store("");
  RegistryStore::KeyId user = store.HiveKey(HKEY_CURRENT_USER);
  std::vector<std::string> path(kMaxRegKeyDepth, "k");
  RegistryStore::KeyId deepest = store.CreatePath(user, path);
  store.WriteValue(deepest, "v", REG_DWORD, std::vector<uint8_t>(4));
  path.push_back("one too many");
  EXPECT_THROW(store.CreatePath(user, path), ERegistryException);
  ASSERT_TRUE(store.DeleteKey(*store.FindSubKey(user, "k")));
  EXPECT_FALSE(store.KeyExists(deepest));
  EXPECT_FALSE(store.FindSubKey(user, "k"));
  EXPECT_FALSE(store.DeleteKey(user)) << "a hive stays";
}

// Two processes write 500 values each into one key of a new store at the same time.
TEST(RegistryStore, TwoProcessesWriteAtOnce) {
  test::ScopedPlatform machine;
  std::string file = machine.Scratch("shared.db");
  machine->MutableConfig().registryFile = file;
  ASSERT_FALSE(machine->Has<RegistryStore>()) << "no connection may cross the fork";
  // A start gate: each child blocks in read until the last write end is closed, which happens when
  // the parent closes its own after both forks. read then returns 0 for end of file.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      int status = 1;
      try {
        char go;
        close(ready[1]);
        if (read(ready[0], &go, 1) != 0) _exit(3);  // both start when the pipe closes
        TRegistry reg;
        if (reg.OpenKey("Software\\Race", true)) {
          for (int i = 0; i < 500; ++i)
            reg.WriteInteger("p" + std::to_string(child) + "-" + std::to_string(i), i);
          status = 0;
        }
      } catch (const std::exception& e) {
        fprintf(stderr, "child %d: %s\n", child, e.what());
        status = 2;
      }
      // _exit skips the destructors and the test framework's shutdown, which are the parent's
      // business.
      _exit(status);
    }
  }
  close(ready[0]);
  close(ready[1]);
  for (pid_t pid : children) {
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Race"));
  TStringList names;
  reg.GetValueNames(names);
  // Each name carries the child's number, so 2 x 500 distinct values must be there; fewer would
  // mean a lost write.
  EXPECT_EQ(names.Count(), 1000);
  EXPECT_EQ(reg.ReadInteger("p1-499"), 499);
  EXPECT_EQ(reg.ReadInteger("p0-0"), 0);
}

}  // namespace
}  // namespace zt
