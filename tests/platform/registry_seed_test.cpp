/*
 * Checks that opening a registry store file adds the two Fonts keys even when the file has an
 * earlier layout. The test makes such a file by deleting the keys and setting the layout number
 * back, then opens it again.
 */
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/registry/store.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

const std::vector<std::vector<std::string>> kFontsKeys = {
    {"Software", "Microsoft", "Windows NT", "CurrentVersion", "Fonts"},
    {"Software", "Microsoft", "Windows", "CurrentVersion", "Fonts"},
};

TEST(RegistrySeed, HoldsTheFontsKeysAlsoInAStoreMadeEarlier) {
  test::ScopedPlatform machine;
  std::string file = machine.Scratch("registry.db");
  {
    RegistryStore store(file);
    for (const auto& path : kFontsKeys) {
      auto key = store.FindPath(store.HiveKey(HKEY_LOCAL_MACHINE), path);
      ASSERT_TRUE(key) << path[2];
      store.DeleteKey(*key);
    }
  }
  // What the first layout of the store held: no Fonts keys.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // user_version is a number SQLite leaves to the application; 1 marks the file as the first
  // layout, so the next open has to upgrade it.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  RegistryStore store(file);
  for (const auto& path : kFontsKeys)
    EXPECT_TRUE(store.FindPath(store.HiveKey(HKEY_LOCAL_MACHINE), path)) << path[2];
}

}  // namespace
}  // namespace zt
