/*
 * Checks and fills the registry's list of file operations for the next start; each lookup reads
 * the registry afresh.
 */
#include "tests/support/pending_operations.h"

#include <gtest/gtest.h>

#include "platform/registry/registry.h"

namespace zt::test {

std::vector<PendingFileOperation> PendingOperations() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // A missing key or value counts as an empty list, not as a failure.
  if (!reg.OpenKeyReadOnly(SRegKey_SessionManager) ||
      !reg.ReadRaw(SRegValue_PendingFileRenameOperations, type, data))
    return {};
  EXPECT_EQ(type, REG_MULTI_SZ);
  return ParsePendingFileRenameOperations(data);
}

// An empty target marks a deletion; the path must match exactly, case included.
bool ScheduledForDeletion(const std::string& fileName) {
  for (const PendingFileOperation& op : PendingOperations())
    if (op.source == "\\??\\" + fileName && op.target.empty()) return true;
  return false;
}

// The 7-character prefix and kMaxPendingData - 16 letters give a source of kMaxPendingData - 9
// characters.
void FillPendingOperations() {
  // One deletion of a file with a long name: any operation more would pass the limit.
  const std::string source = "\\??\\C:\\" + std::string(kMaxPendingData - 16, 'f');
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(SRegKey_SessionManager, true));
  reg.WriteRaw(SRegValue_PendingFileRenameOperations, REG_MULTI_SZ,
               EncodePendingFileRenameOperations({{source, ""}}));
}

}  // namespace zt::test
