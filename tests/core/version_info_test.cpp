/*
 * Checks how a file version is read from a PE file's version resource and turned into dotted text.
 * Most tests write small images onto a scoped platform's drive or scratch folder, then ask for
 * them by Windows path, covering good files, files without a version and files that must not be
 * read.
 */
#include "core/version_info.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/pe_version.h"
#include "platform/pe_writer.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(VersionInfo, FormatsEachHalfWordInDecimal) {
  EXPECT_EQ(FormatFileVersion(0x00060000, 0x00A30000), "6.0.163.0");
  EXPECT_EQ(FormatFileVersion(0, 0), "0.0.0.0");
  // A high half comes before its low half: 0x000A0100 splits into 0x000A and 0x0100, giving 10 and
  // 256.
  EXPECT_EQ(FormatFileVersion(0xFFFF0001, 0x000A0100), "65535.1.10.256");
}

TEST(VersionInfo, ReadsTheVersionOfAFileByItsWindowsPath) {
  test::ScopedPlatform machine;
  const std::string drive = machine->Config().prefixDir + "/drive_c";
  test::WriteHostFile(drive + "/Lib/Zentyp.dll", WritePeWithVersion(0x00050001, 0x00020003));
  uint32_t ms = 0, ls = 0;
  // The case differs from the file on disk, so the lookup has to ignore it as Windows does.
  EXPECT_TRUE(GetFileVersion("C:\\lib\\ZENTYP.DLL", ms, ls));
  EXPECT_EQ(ms, 0x00050001u);
  EXPECT_EQ(ls, 0x00020003u);
  EXPECT_EQ(GetFileVersionString("C:\\Lib\\Zentyp.dll"), "5.1.2.3");
}

TEST(VersionInfo, AFileWithoutVersionGivesNothingAndLeavesTheWordsAlone) {
  test::ScopedPlatform machine;
  const std::string drive = machine->Config().prefixDir + "/drive_c";
  std::string noVersion = WritePeWithVersion(0x00060000, 0x00A30000);
  // A resource directory starts with a 16-byte header, so this offset is the low byte of the first
  // entry's type id.
  noVersion[PeWriterLayout::kResourceSection + 16] = 6;  // a string table instead
  test::WriteHostFile(drive + "/strings.dll", noVersion);
  test::WriteHostFile(drive + "/readme.txt", "MZ but not much else");
  for (const char* name :
       {"C:\\strings.dll", "C:\\readme.txt", "C:\\missing.dll", "C:\\", "D:\\zentyp32.dll", ""}) {
    // Values other than zero, so that clearing the words on failure would show.
    uint32_t ms = 7, ls = 9;
    EXPECT_FALSE(GetFileVersion(name, ms, ls)) << name;
    EXPECT_EQ(ms, 7u) << name;
    EXPECT_EQ(ls, 9u) << name;
    EXPECT_EQ(GetFileVersionString(name), "") << name;
  }
}

TEST(VersionInfo, TheBuiltRuntimeLibraryCarriesTheProgramsVersion) {
  test::ScopedPlatform machine;
  EXPECT_NE(GetVersionString(), "0.0.0.0");
  EXPECT_EQ(GetFileVersionString(WindowsPath(ZT_PRODUCT_DIR "/zentyp32.dll")), GetVersionString());
}

TEST(VersionInfo, ReadsOnlyRegularFilesWithinTheLimit) {
  test::ScopedPlatform machine;
  const std::string image = WritePeWithVersion(0x00060000, 0x00A30000);
  const std::string big = machine.Scratch("big.dll");
  test::WriteHostFile(big, image);
  // The front of the file is still a valid image, so its size alone, one byte over the limit, has
  // to cause the refusal.
  ASSERT_EQ(truncate(big.c_str(), kMaxPeFileSize + 1), 0);  // sparse: costs no disk
  const std::string fifo = machine.Scratch("fifo");
  // A plain open of a FIFO for reading waits for a writer, so a missing file type check would hang
  // the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& host : {big, fifo, machine.Scratch("")}) {
    uint32_t ms = 7, ls = 9;
    EXPECT_FALSE(GetFileVersion(WindowsPath(host), ms, ls)) << host;
  }
}

}  // namespace
}  // namespace zt
