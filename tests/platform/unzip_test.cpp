/*
 * Builds archives with ZipWriter, extracts them with TVCLUnZip into a scratch folder and compares
 * what is listed, counted and found on disk. An archive goes to zip_, ReadArchiveDirectory loads
 * its entries, and only then can entries be selected and extracted into dest_. Trouble in a single
 * entry skips that entry, whereas an unreadable archive or one beyond the limits raises EUnZip and
 * leaves no entries at all.
 */
#include "platform/unzip.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/zip_writer.h"

namespace zt {
namespace {

using test::ZipEntry;
using test::ZipWriter;
using Files = std::map<std::string, std::string>;

// The regular files of a host folder with their contents; anything else fails the test.
Files ListFolder(const std::string& hostDir) {
  Files files;
  DIR* dir = opendir(hostDir.c_str());
  // A folder that cannot be opened gives an empty map, the same as an empty folder.
  if (!dir) return files;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    std::string path = hostDir + "/" + name;
    // lstat looks at the entry itself, so a symbolic link fails the next check even when it points
    // to a regular file.
    EXPECT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name << " is not a regular file";
    // The mode must be 0600 whatever the archive recorded; the entries made by Unix() carry 0644,
    // for example.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    files[name] = test::ReadHostFile(path);
  }
  closedir(dir);
  return files;
}

// The fixture gives each test its own machine, destination folder and archive path. machine_ must
// stay declared before dest_ and zip_: members are built in declaration order, and both paths come
// from machine_.Scratch.
class UnzipTest : public ::testing::Test {
 protected:
  UnzipTest() : dest_(machine_.Scratch("dest")), zip_(machine_.Scratch("in.zip")) {
    mkdir(dest_.c_str(), 0700);
  }
  // Writes the archive and opens it in `unzip` with the installers' settings.
  void Open(TVCLUnZip& unzip, const ZipWriter& archive) {
    archive.WriteTo(zip_);
    unzip.ZipName = WindowsPath(zip_);
    // The trailing backslash is deliberate: other tests set DestDir without one, so both forms are
    // covered.
    unzip.DestDir = WindowsPath(dest_) + "\\";
    unzip.DoAll = true;
    unzip.ReadArchiveDirectory();
  }
  std::vector<std::string> Listed(const TVCLUnZip& unzip) {
    std::vector<std::string> names;
    for (int i = 0; i < unzip.EntryCount(); ++i)
      names.push_back(unzip.EntryFileName(i));
    return names;
  }

  test::ScopedPlatform machine_;
  std::string dest_;
  std::string zip_;
};

// One table line: the names expected in archive order, the files expected on disk and the result
// of ExtractAll. That result counts entries written, not files left, so two entries landing on one
// file still count as 2.
struct Row {
  const char* what;
  ZipWriter archive;
  std::vector<std::string> listed;
  Files written;
  int count;
};

// The default mode 0100644 marks a regular file with permissions rw-r--r--.
ZipEntry Unix(std::string name, std::string data, uint32_t mode = 0100644) {
  return {.name = std::move(name), .data = std::move(data), .deflate = true, .unixMode = mode};
}

std::string Damaged() {
  // A deflated entry whose data was overwritten after the headers were made.
  ZipWriter w;
  w.Deflated("bad.txt", std::string(5000, 'x') + "tail");
  std::string bytes = w.Build();
  // A local header takes 30 bytes and the name bad.txt 7, so the compressed data starts at offset
  // 37 and these two lines alter its third and fourth bytes. The headers stay intact, so the entry
  // can still be listed.
  bytes[30 + 7 + 2] ^= 0x55;
  bytes[30 + 7 + 3] ^= 0x55;
  return bytes;
}

// Each row goes through listing, counting and a comparison of the whole destination folder, so an
// unexpected extra file fails as surely as a missing one.
TEST_F(UnzipTest, ListsAndExtractsAsTheTableSays) {
  // 300,000 equal bytes make a large output from little compressed data, for the data descriptor
  // and zip64 rows.
  const std::string big(300000, 'q');
  // Only the last part of a path is kept: ../../up.txt is listed and written as up.txt, and
  // pkg/ZTP.INF as ZTP.INF. Names ending in a slash or backslash are folders and are not listed.
  // Listing and writing are separate decisions: C:drive.txt, ".." and "." appear in the list but
  // create no file. In the row of bad sizes and checksums, "short" holds six bytes but records
  // three, and "long" holds three but records 300; both are skipped, and "good" after them is
  // still extracted.
  Row rows[] = {
      {"Python zipfile: no folder entries, Unix modes",
       ZipWriter().Add(Unix("ztp.inf", "[Files]")).Add(Unix("kb.ztx", "KXTS")),
       {"ztp.inf", "kb.ztx"},
       {{"ztp.inf", "[Files]"}, {"kb.ztx", "KXTS"}},
       2},
      {"Info-ZIP: folder entries left out, the description in a subfolder",
       ZipWriter()
           .Add({.name = "pkg/", .unixMode = 040755})
           .Add({.name = "pkg\\sub\\", .unixMode = 040755})
           .Add(Unix("pkg/ZTP.INF", "[Files]"))
           .Add({.name = "pkg/sub/readme.htm",
                 .data = big,
                 .deflate = true,
                 .dataDescriptor = true}),
       {"ZTP.INF", "readme.htm"},
       {{"ZTP.INF", "[Files]"}, {"readme.htm", big}},
       2},
      {"climbing, absolute, backslash and drive names land flat or not at all",
       ZipWriter()
           .Stored("../../up.txt", "1")
           .Stored("/etc/abs.txt", "2")
           .Stored("C:\\WINDOWS\\back.txt", "3")
           .Stored("C:drive.txt", "4")
           .Stored("a/..", "5")
           .Stored("a/.", "6"),
       {"up.txt", "abs.txt", "back.txt", "C:drive.txt", "..", "."},
       {{"up.txt", "1"}, {"abs.txt", "2"}, {"back.txt", "3"}},
       3},
      {"names Windows refuses are listed but not written",
       ZipWriter()
           .Stored("a*b", "")
           .Stored("q?", "")
           .Stored("say\"", "")
           .Stored("<in", "")
           .Stored("out>", "")
           .Stored("pi|pe", "")
           .Stored("tab\tname", "")
           .Stored("d/", "")
           .Stored("ok.txt", "fine"),
       {"a*b", "q?", "say\"", "<in", "out>", "pi|pe", "tab\tname", "ok.txt"},
       {{"ok.txt", "fine"}},
       1},
      {"a stored Unix link arrives as a plain file of its bytes",
       ZipWriter().Add({.name = "link", .data = "/etc/passwd", .unixMode = 0120777}),
       {"link"},
       {{"link", "/etc/passwd"}},
       1},
      {"names differing only in case: the later replaces the earlier, keeping its spelling",
       ZipWriter().Stored("Read.Me", "first").Stored("dir/READ.ME", "second"),
       {"Read.Me", "READ.ME"},
       {{"Read.Me", "second"}},
       2},
      {"UTF-8 when flagged or valid, else CP437",
       ZipWriter()
           .Add({.name = "\xC3\x84rger.txt", .data = "utf8", .utf8 = true})
           .Stored("\x8E-cp437.txt", "cp437"),
       {"\xC3\x84rger.txt", "\xC3\x84-cp437.txt"},
       {{"\xC3\x84rger.txt", "utf8"}, {"\xC3\x84-cp437.txt", "cp437"}},
       2},
      {"zip64 sizes and data descriptors",
       ZipWriter()
           .Add({.name = "z64.bin", .data = big, .deflate = true, .zip64 = true})
           .Add({.name = "z64dd.bin", .data = "dd", .zip64 = true}),
       {"z64.bin", "z64dd.bin"},
       {{"z64.bin", big}, {"z64dd.bin", "dd"}},
       2},
      {"a wrong CRC, a lying size either way, encryption and an unknown method",
       ZipWriter()
           .Add({.name = "crc", .data = "abc", .recordedCrc = 1234})
           .Add({.name = "short", .data = "abcdef", .recordedSize = 3})
           .Add({.name = "long", .data = "abc", .deflate = true, .recordedSize = 300})
           .Add({.name = "inflates", .zeros = 1 << 20, .recordedSize = 1024})
           .Add({.name = "secret", .data = "abc", .encrypted = true})
           .Add({.name = "method", .data = "abc", .method = 77})
           .Stored("good", "g"),
       {"crc", "short", "long", "inflates", "secret", "method", "good"},
       {{"good", "g"}},
       1},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Files left by the previous row would show up in ListFolder, so the folder is removed and
    // made anew.
    test::RemoveTree(dest_);
    mkdir(dest_.c_str(), 0700);
    TVCLUnZip unzip;
    Open(unzip, row.archive);
    EXPECT_EQ(Listed(unzip), row.listed);
    EXPECT_EQ(unzip.ExtractAll(), row.count);
    EXPECT_EQ(ListFolder(dest_), row.written);
  }
}

TEST_F(UnzipTest, ADamagedEntryLeavesNoPartialFile) {
  // The altered bytes are written as they are, since Open would build an undamaged archive from a
  // ZipWriter.
  test::WriteHostFile(zip_, Damaged());
  TVCLUnZip unzip;
  unzip.ZipName = WindowsPath(zip_);
  unzip.DestDir = WindowsPath(dest_);
  unzip.DoAll = true;
  unzip.ReadArchiveDirectory();
  // The entry is still listed, because the damage only shows once its data is unpacked. After that
  // neither a file nor a temporary leftover may remain.
  EXPECT_EQ(unzip.EntryCount(), 1);
  EXPECT_EQ(unzip.ExtractAll(), 0);
  EXPECT_EQ(ListFolder(dest_), Files{});
}

TEST_F(UnzipTest, ReplacesPlantedLinksWithoutFollowingThem) {
  std::string outside = machine_.Scratch("outside.txt");
  test::WriteHostFile(outside, "keep");
  // The link's name differs in case from the entry kb.ztx, so the match has to ignore case and
  // still put a regular file in place of the link, under the old spelling KB.ZTX.
  ASSERT_EQ(symlink(outside.c_str(), (dest_ + "/KB.ZTX").c_str()), 0);
  // This link points nowhere; writing through it would fail, because the folder /nonexistent is
  // not there.
  ASSERT_EQ(symlink("/nonexistent/x", (dest_ + "/new.txt").c_str()), 0);
  TVCLUnZip unzip;
  Open(unzip, ZipWriter().Stored("kb.ztx", "archive").Stored("new.txt", "n"));
  EXPECT_EQ(unzip.ExtractAll(), 2);
  // An unchanged target shows that the link was replaced and not written through.
  EXPECT_EQ(test::ReadHostFile(outside), "keep");
  EXPECT_EQ(ListFolder(dest_), (Files{{"KB.ZTX", "archive"}, {"new.txt", "n"}}));
}

TEST_F(UnzipTest, ExtractsOnlySelectedEntries) {
  TVCLUnZip unzip;
  Open(unzip, ZipWriter().Stored("a.zta", "A").Stored("b.zta", "B").Stored("c.txt", "C"));
  unzip.SetEntrySelected(1, true);
  // Open has set DoAll, yet ExtractSelected takes the selected entry alone.
  EXPECT_EQ(unzip.ExtractSelected(), 1);
  EXPECT_EQ(ListFolder(dest_), (Files{{"b.zta", "B"}}));
  unzip.DoAll = false;  // without DoAll, ExtractAll too takes the selection only
  unzip.SetEntrySelected(1, false);
  unzip.SetEntrySelected(2, true);
  EXPECT_EQ(unzip.ExtractAll(), 1);
  // b.zta is left from the first extraction; the count of 1 above covers c.txt only.
  EXPECT_EQ(ListFolder(dest_), (Files{{"b.zta", "B"}, {"c.txt", "C"}}));
}

// Each case must fail while the directory is read, before any file is written. The limits are
// therefore checked against the recorded sizes, without unpacking.
TEST_F(UnzipTest, ArchivesItCannotReadOrBeyondTheLimitsRaise) {
  const uint64_t mib = 1 << 20;
  ZipWriter tooMany;
  // One entry more than allowed; TheLimitsThemselvesAreAllowed covers the exact number, so the two
  // tests fix the boundary from both sides.
  tooMany.Many(TVCLUnZip::kMaxEntries + 1, 1, "f", ".txt");
  ZipWriter tooBig;
  // The data is a single byte, so only the recorded size can cause the refusal.
  tooBig.Add({.name = "big", .data = "x", .recordedSize = TVCLUnZip::kMaxEntrySize + 1});
  ZipWriter tooMuch;
  for (int i = 0; i < 5; ++i)
    tooMuch.Add({.name = "p" + std::to_string(i), .data = "x", .recordedSize = 250 * mib});
  ZipWriter bomb;
  bomb.Add({.name = "bomb", .zeros = 300 * mib});
  const std::pair<const char*, std::string> cases[] = {
      {"not an archive", "plain text, not a zip"},
      {"empty", ""},
      {"more than 4,096 entries", tooMany.Build()},
      {"an entry over 256 MiB as recorded", tooBig.Build()},
      {"over 1 GiB in all as recorded", tooMuch.Build()},
      {"a bomb: 300 MiB of zeros", bomb.Build()},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    test::WriteHostFile(zip_, bytes);
    TVCLUnZip unzip;
    unzip.ZipName = WindowsPath(zip_);
    unzip.DestDir = WindowsPath(dest_);
    // A try block is used instead of EXPECT_THROW because the message is compared too: every cause
    // must give the same SUnzipFailed text.
    try {
      unzip.ReadArchiveDirectory();
      ADD_FAILURE() << "no exception";
    } catch (const EUnZip& e) {
      EXPECT_EQ(e.Message(), SUnzipFailed);
    }
    // After a refusal the object acts as an empty archive, so a caller that goes on to ExtractAll
    // writes nothing.
    EXPECT_EQ(unzip.EntryCount(), 0);
    EXPECT_EQ(unzip.ExtractAll(), 0);
  }
  TVCLUnZip missing;
  missing.ZipName = WindowsPath(machine_.Scratch("missing.zip"));
  EXPECT_THROW(missing.ReadArchiveDirectory(), EUnZip);
  // Checked once at the end, this covers all the cases above, since they share one destination
  // folder.
  EXPECT_EQ(ListFolder(dest_), Files{});
}

TEST_F(UnzipTest, TheLimitsThemselvesAreAllowed) {
  TVCLUnZip unzip;
  Open(unzip, ZipWriter().Many(TVCLUnZip::kMaxEntries, 1, "f", ".txt"));
  EXPECT_EQ(unzip.EntryCount(), static_cast<int>(TVCLUnZip::kMaxEntries));
  EXPECT_EQ(unzip.ExtractAll(), static_cast<int>(TVCLUnZip::kMaxEntries));
  // The folder must hold as many files as there were entries, so no two generated names may
  // collide.
  EXPECT_EQ(ListFolder(dest_).size(), TVCLUnZip::kMaxEntries);
}

}  // namespace
}  // namespace zt
