/*
 * Builds zip archives in memory and feeds them to HelpFile, which finds pages by name without
 * regard to case or a leading slash and refuses malformed archives with EHelpFile. MakeZip
 * supplies both the good archives and most of the bad ones, so the content checks need no file on
 * disk. The last test covers addresses that name a help file and a page in it; the page part comes
 * back without its leading slash.
 */
#include "platform/help_file.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace zt {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A zip archive of the given entries, made in memory.
std::string MakeZip(const Entries& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close drops the archive's own reference to the source. This extra one keeps the finished
  // bytes readable afterwards, and zip_source_free below gives it up.
  zip_source_keep(src);
  zip_t* zip = zip_open_from_source(src, ZIP_TRUNCATE, &error);
  for (const auto& [name, data] : entries) {
    if (!name.empty() && name.back() == '/') {
      zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    // The final 0 leaves ownership with the caller: libzip reads the data at zip_close, so entries
    // must stay alive until then.
    zip_source_t* s = zip_source_buffer(zip, data.data(), data.size(), 0);
    // Overwriting applies to an identical name, so "a.html" and "A.html" both stay in the archive,
    // as the duplicate case below needs.
    zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  }
  zip_close(zip);
  std::string bytes;
  zip_source_open(src);
  char buf[65536];
  for (zip_int64_t n; (n = zip_source_read(src, buf, sizeof buf)) > 0;)
    bytes.append(buf, static_cast<size_t>(n));
  zip_source_close(src);
  zip_source_free(src);
  zip_error_fini(&error);
  return bytes;
}

TEST(HelpFile, FindsPagesWithoutRegardToCaseAndWithARoot) {
  HelpFile help = HelpFile::FromBytes(MakeZip({{"main/", ""},
                                               {"main/Contents.html", "<p>contents</p>"},
                                               {"context/zentyp_usage.html", "<p>usage</p>"}}));
  EXPECT_EQ(help.Page("/main/contents.html"), "<p>contents</p>");
  EXPECT_EQ(help.Page("CONTEXT/zentyp_usage.html"), "<p>usage</p>");
  EXPECT_TRUE(help.HasPage("/Main/Contents.HTML"));
  // "main/" exists just as a folder entry, and folders are not pages.
  EXPECT_FALSE(help.HasPage("main"));
  EXPECT_EQ(help.PageNames(),
            (std::vector<std::string>{"context/zentyp_usage.html", "main/Contents.html"}));
  EXPECT_THROW(help.Page("main/missing.html"), EHelpFile);
}

TEST(HelpFile, RefusesMalformedArchives) {
  std::string big(HelpFile::kMaxEntrySize + 1, 'a');  // compresses to almost nothing
  // Thirty bytes cover no more than the fixed part of the first local header, so the truncated
  // case has lost the directory at the archive's end.
  const std::pair<const char*, std::string> cases[] = {
      {"not an archive", "just some text, not a zip"},
      {"empty input", ""},
      {"truncated", MakeZip({{"a.html", "x"}}).substr(0, 30)},
      {"parent part", MakeZip({{"../evil.html", "x"}})},
      {"absolute", MakeZip({{"/etc/evil.html", "x"}})},
      {"backslash", MakeZip({{"a\\b.html", "x"}})},
      {"drive", MakeZip({{"C:evil.html", "x"}})},
      {"empty part", MakeZip({{"a//b.html", "x"}})},
      {"same name twice by case", MakeZip({{"a.html", "x"}, {"A.html", "y"}})},
      {"entry too large", MakeZip({{"big.html", big}})},
  };
  for (const auto& [what, bytes] : cases)
    EXPECT_THROW(HelpFile::FromBytes(bytes), EHelpFile) << what;
}

TEST(HelpFile, OpenReportsAMissingFile) {
  try {
    HelpFile::Open("/nonexistent/zentyp.chm");
    FAIL() << "no exception";
  } catch (const EHelpFile& e) {
    EXPECT_NE(e.Message().find("/nonexistent/zentyp.chm"), std::string::npos) << e.Message();
  }
}

TEST(ParseHelpAddress, SplitsFileAndPage) {
  HelpAddress a =
      ParseHelpAddress("mk:@MSITStore:C:\\Program Files\\Zentyp\\zentyp.chm::/main/contents.html");
  EXPECT_EQ(a.file, "C:\\Program Files\\Zentyp\\zentyp.chm");
  EXPECT_EQ(a.page, "main/contents.html");
  EXPECT_EQ(ParseHelpAddress("MK:@msitstore:zentyp.chm::context/x.html").file, "zentyp.chm");

  // In turn: no address at all, no prefix, no "::", an empty file, an empty page, a page that
  // climbs out with "..", and a backslash in the page.
  for (const char* bad : {"", "zentyp.chm::/main/contents.html", "mk:@MSITStore:zentyp.chm",
                          "mk:@MSITStore:::/a.html", "mk:@MSITStore:z.chm::",
                          "mk:@MSITStore:z.chm::/../../etc/passwd", "mk:@MSITStore:z.chm::/a\\b"})
    EXPECT_THROW(ParseHelpAddress(bad), EHelpFile) << bad;
}

}  // namespace
}  // namespace zt
