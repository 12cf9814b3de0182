/*
 * Checks that LoadLibrary takes the full path of a shared object and refuses other names with a
 * fitting error code. One table drives both outcomes: a refused row is checked for its error and
 * skipped, while a loaded one goes on to an export lookup, a call through the pointer and the
 * release.
 */
#include "platform/libraries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/paths.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(Libraries, LoadOnlyASharedObjectNamedByTheFullPathOfARegularFile) {
  test::ScopedPlatform machine;
  const std::string addin = WindowsPath(std::string(ZT_TEST_ADDIN_DIR) + "/addin_one.zta");
  test::WriteHostFile(HostPath("C:\\text.zta"), "MZ\x90 a Windows library, or none at all");
  ASSERT_TRUE(symlink(ZT_TEST_ADDIN_DIR, HostPath("C:\\linked").c_str()) == 0);

  struct Case {
    std::string name;
    uint32_t error;  // ERROR_SUCCESS: loads
  } cases[] = {
      {addin, ERROR_SUCCESS},
      {"C:\\linked\\addin_one.zta", ERROR_SUCCESS},  // links are followed
      {"addin_one.zta", ERROR_MOD_NOT_FOUND},        // never a search
      {"libc.so.6", ERROR_MOD_NOT_FOUND},
      {"C:\\missing.zta", ERROR_MOD_NOT_FOUND},
      {"C:\\", ERROR_MOD_NOT_FOUND},  // a folder
      {"C:\\text.zta", ERROR_BAD_FORMAT},
      {"", ERROR_MOD_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per row, so that the error read after a refusal cannot be left over from the row
    // before.
    SetLastError(ERROR_SUCCESS);
    HMODULE library = LoadLibrary(c.name);
    EXPECT_EQ(library != nullptr, c.error == ERROR_SUCCESS);
    if (!library) {
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    // The cast has to match the signature the add-in was built with, or calling through the
    // pointer is undefined behaviour.
    auto entry = reinterpret_cast<int32_t (*)()>(GetProcAddress(library, "ZentypAddinRegister"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(), 1);
    EXPECT_EQ(GetProcAddress(library, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(library));
  }
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
}  // namespace zt
