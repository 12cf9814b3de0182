/*
 * Pins down how ini files are read and written through TIniFile, the Windows-style profile calls
 * and IniDocument, which holds the parsed lines. The fixture puts raw bytes on the scoped
 * platform's disk with Put, and tests compare either the answers or the bytes that Text reads
 * back. Reading accepts mixed line ends, two encodings and duplicate names, of which the first
 * wins; a write stores the whole text as UTF-8 with CRLF. Profile calls return counted,
 * NUL-separated lists, so their tests compare exact buffer contents. IniDocument is also tested in
 * memory, where lookups must agree with the text after changes.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using test::ReadHostFile;
using test::WriteHostFile;

// Put and Text go straight to the host file behind file_, so a test sees the bytes on disk and not
// the ini code's own view of them.
class IniFileTest : public ::testing::Test {
 protected:
  const std::string file_ = "C:\\pkg\\ztp.inf";
  void Put(const std::string& bytes) { WriteHostFile(HostPath(file_), bytes); }
  std::string Text() { return ReadHostFile(HostPath(file_)); }
  std::vector<std::string> Items(const TStringList& list) { return list.Items(); }

  test::ScopedPlatform machine_;
};

TEST_F(IniFileTest, ReadStringFollowsTheProfileRules) {
  Put("top=before any section\n"
      "[Package]\r\n"
      "Version = 6.0 \r\n"
      "Quoted=\"  inner  \"\n"
      "Single='x'\n"
      "Mixed=\"x'\n"
      "Lone=\"\n"
      "Twice=\"a\",\"b\"\n"
      "Empty=\n"
      "Eq=a=b\n"
      "Dup=first\n"
      "dup=second\n"
      ";Comment=no\n"
      "NoEquals\n"
      "\t[ Info ]  \n"
      "Name=in info\n"
      "[package]\n"
      "Version=hidden by the first [Package]\n"
      "Later=hidden too\n");
  TIniFile ini(file_);
  // Outer blanks go first, then one matching pair of quotes: "a","b" gives a","b, while "x' and a
  // lone quote stay whole. The split is at the first "=", so Eq gives a=b. Lines above the first
  // section belong to no section, not even one with an empty name.
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Package", "Version", "6.0"},      {"PACKAGE", "version", "6.0"},
      {"Package", "Quoted", "  inner  "}, {"Package", "Single", "x"},
      {"Package", "Mixed", "\"x'"},       {"Package", "Lone", "\""},
      {"Package", "Twice", "a\",\"b"},    {"Package", "Empty", ""},
      {"Package", "Eq", "a=b"},           {"Package", "DUP", "first"},
      {"Package", ";Comment", "default"}, {"Package", "NoEquals", "default"},
      {"Package", "Later", "default"},    {"Package", "Name", "default"},
      {"Info", "name", "in info"},        {"", "top", "default"},
      {"Missing", "Version", "default"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected)
        << "[" << c.section << "] " << c.key;

  TStringList list;
  // Both spellings of a duplicate key are listed, though a lookup reaches just the first. Comments
  // and lines without "=" are not keys.
  ini.ReadSection("package", list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"Version", "Quoted", "Single", "Mixed", "Lone",
                                                   "Twice", "Empty", "Eq", "Dup", "dup"}));
  ini.ReadSections(list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"Package", "Info"}));
  ini.ReadSectionValues("Package", list);
  EXPECT_EQ(list[8], "Dup=first");
  EXPECT_EQ(list[9], "dup=first");
  EXPECT_TRUE(ini.ValueExists("PACKAGE", "QUOTED"));
  EXPECT_FALSE(ini.ValueExists("Package", "NoEquals"));
  EXPECT_TRUE(ini.SectionExists("info"));
  EXPECT_FALSE(ini.SectionExists("Missing"));

  // The raw section keeps quotes and lines without "=", but not comments.
  char buffer[512];
  uint32_t n = GetPrivateProfileSection("Info", buffer, sizeof buffer, file_);
  // The count takes in the NUL after the line but not the one that ends the list: 12 characters
  // and 1 NUL make 13.
  EXPECT_EQ(std::string(buffer, n), std::string("Name=in info\0", 13));
  n = GetPrivateProfileSection("Package", buffer, sizeof buffer, file_);
  std::string section(buffer, n);
  EXPECT_NE(section.find(std::string("Quoted=\"  inner  \"\0", 19)), std::string::npos);
  EXPECT_NE(section.find(std::string("\0NoEquals\0", 10)), std::string::npos);
  EXPECT_EQ(section.find("Comment"), std::string::npos);
}

TEST_F(IniFileTest, NumbersAndBooleans) {
  Put("[S]\nHex=0x1F\nDollar=$10\nNeg=-5\nText=abc\nBlank=\nOne=1\nZero=0\nTwo=2\n");
  TIniFile ini(file_);
  // Both 0x and $ mark hexadecimal. Text that is no number, an empty value and a missing key all
  // give the default.
  EXPECT_EQ(ini.ReadInteger("S", "Hex", 7), 31);
  EXPECT_EQ(ini.ReadInteger("S", "Dollar", 7), 16);
  EXPECT_EQ(ini.ReadInteger("S", "Neg", 7), -5);
  EXPECT_EQ(ini.ReadInteger("S", "Text", 7), 7);
  EXPECT_EQ(ini.ReadInteger("S", "Blank", 7), 7);
  EXPECT_EQ(ini.ReadInteger("S", "Missing", 7), 7);
  // The defaults are the opposite of the expected answers here, so the stored number must decide.
  // Any text that is no number, as in the last check, falls back to the default.
  EXPECT_TRUE(ini.ReadBool("S", "One", false));
  EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
  EXPECT_TRUE(ini.ReadBool("S", "Two", false));
  EXPECT_TRUE(ini.ReadBool("S", "Text", true));
  ini.WriteBool("S", "Flag", true);
  ini.WriteInteger("S", "Count", -12);
  EXPECT_EQ(ini.ReadString("S", "Flag", ""), "1");
  EXPECT_EQ(ini.ReadInteger("S", "Count", 0), -12);
}

TEST_F(IniFileTest, WritesReplaceOrAppendAndKeepTheRest) {
  Put("; written by hand\n[Package]\nversion=5.0\n\n[Files]\n0=\"a\",\"a.ztx\",0\n");
  TIniFile ini(file_);
  // The existing key keeps its spelling "version" and takes the new value.
  ini.WriteString("PACKAGE", "Version", "6.0");
  // A new key goes after the last line of its section that is not blank, so the empty line before
  // [Files] stays where it was. A new section goes to the end of the file.
  ini.WriteString("Package", "ExecuteProgram", "");
  ini.WriteString("Info", "Name", "\"Greek\",\"\"");
  EXPECT_EQ(Text(),
            "; written by hand\r\n[Package]\r\nversion=6.0\r\nExecuteProgram=\r\n\r\n"
            "[Files]\r\n0=\"a\",\"a.ztx\",0\r\n[Info]\r\nName=\"Greek\",\"\"\r\n");
  // The quotes are stored as given, but reading strips the outer pair: "Greek","" comes back as
  // Greek",". Code that needs the full list has to allow for this.
  EXPECT_EQ(ini.ReadString("Info", "Name", ""), "Greek\",\"");

  ini.DeleteKey("package", "VERSION");
  // The blank line above [Files] belongs to [Package], so it survives the erasure.
  ini.EraseSection("files");
  EXPECT_EQ(Text(),
            "; written by hand\r\n[Package]\r\nExecuteProgram=\r\n\r\n"
            "[Info]\r\nName=\"Greek\",\"\"\r\n");
  EXPECT_FALSE(ini.SectionExists("Files"));
}

TEST_F(IniFileTest, WritesRefuseTextThatWouldReadBackAsOtherLines) {
  Put("[rename]\r\n");
  TIniFile ini(file_);
  const std::string before = Text();
  // Each row would change the file's structure when read back: a line break starts a new line, "="
  // in a key moves the split, and a key beginning with "[" or ";" turns into a section or a
  // comment. An empty key is refused too.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"rename", "x", "C:\\a\r\nNUL=C:\\boot.ini"},
      {"rename", "x\nNUL", "v"},
      {"rename", "NUL=C:\\boot.ini", "v"},
      {"rename", "[other]", "v"},
      {"rename", ";x", "v"},
      {"rename", "", "v"},
      {"a]\r\n[rename", "NUL", "v"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException) << c.key;
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file_)) << c.key;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.key;
  }
  // The argument is a list of lines, each ended by a NUL, with one more NUL at the end. A line
  // that looks like a section header, or holds a line break, makes the whole call fail.
  EXPECT_FALSE(WritePrivateProfileSection("rename", "NUL=a\0[boot]\0\0", file_));
  EXPECT_FALSE(WritePrivateProfileSection("rename", "NUL=a\r\nb=c\0\0", file_));
  // A refused write leaves the file untouched, down to its bytes.
  EXPECT_EQ(Text(), before);
  try {
    ini.WriteString("rename", "x", "a\nb");
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to C:\\pkg\\ztp.inf");
  }
}

TEST_F(IniFileTest, TextIsUtf8WhenValidElseWindows1252) {
  // A byte order mark is dropped. In Windows-1252, E9 is é, 80 the euro sign and 85 an ellipsis;
  // 81, which has no character there, becomes U+0081. The stray 93 and 94 in W make the valid C3
  // A9 in V read as two characters.
  struct Case {
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"[S]\nV=caf\xC3\xA9\n", "caf\xC3\xA9"},
      {"\xEF\xBB\xBF[S]\nV=bom\n", "bom"},
      {"[S]\nV=caf\xE9 \x80\x85\x81\n", "caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\xA6\xC2\x81"},
      // One stray byte makes the whole file Windows-1252.
      {"[S]\nV=caf\xC3\xA9\nW=\x93q\x94\n", "caf\xC3\x83\xC2\xA9"},
      // Overlong and surrogate forms are not UTF-8.
      {"[S]\nV=\xC0\xAF\n", "\xC3\x80\xC2\xAF"},
      {"[S]\nV=\xED\xA0\x80\n", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      // The text ends at a NUL.
      {std::string("[S]\nW=before\0[S]\nV=after\n", 25), "?"},
  };
  for (const Case& c : cases) {
    Put(c.bytes);
    EXPECT_EQ(TIniFile(file_).ReadString("S", "V", "?"), c.expected) << c.bytes;
  }
  // A rewrite stores the whole file as UTF-8.
  Put("[S]\nV=caf\xE9\n");
  // The untouched V is converted as well: its single byte E9 becomes C3 A9.
  TIniFile(file_).WriteString("S", "W", "x");
  EXPECT_EQ(Text(), "[S]\r\nV=caf\xC3\xA9\r\nW=x\r\n");
}

TEST_F(IniFileTest, BuffersAreCutAsWindowsCutsThem) {
  Put("[S]\nab=1\ncd=22\n[T]\nV=\xCE\xB1\xCE\xB2\n");
  char buffer[64];
  // The full list takes 12 bytes: "ab=1" and "cd=22" with their NULs make 11, and one NUL ends the
  // list. When it does not fit, size - 2 bytes are kept and two NULs follow, so size 11 gives 9
  // bytes, ending in "cd=2".
  struct Case {
    uint32_t size;
    uint32_t count;
    std::string bytes;  // the first `count + 1` bytes of the buffer, or up to size
  } cases[] = {
      {64, 11, std::string("ab=1\0cd=22\0\0", 12)}, {12, 11, std::string("ab=1\0cd=22\0\0", 12)},
      {11, 9, std::string("ab=1\0cd=2\0\0", 11)},   {7, 5, std::string("ab=1\0\0\0", 7)},
      {6, 4, std::string("ab=1\0\0", 6)},           {2, 0, std::string("\0\0", 2)},
  };
  for (const Case& c : cases) {
    // Filling with Z shows that the NULs compared below were written by the call and not left from
    // the row before.
    std::fill(std::begin(buffer), std::end(buffer), 'Z');
    EXPECT_EQ(GetPrivateProfileSection("s", buffer, c.size, file_), c.count) << c.size;
    EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes) << c.size;
  }
  // A null key asks for the key names: "ab" and "cd" with their NULs count 6, and the closing NUL
  // is not counted.
  EXPECT_EQ(GetPrivateProfileString("S", nullptr, "", buffer, 64, file_), 6u);
  EXPECT_EQ(std::string(buffer, 7), std::string("ab\0cd\0\0", 7));
  EXPECT_EQ(GetPrivateProfileSectionNames(buffer, 64, file_), 4u);
  EXPECT_EQ(std::string(buffer, 5), std::string("S\0T\0\0", 5));
  // A value is cut to size - 1 bytes, never inside a character.
  EXPECT_EQ(GetPrivateProfileString("T", "V", "", buffer, 4, file_), 2u);
  EXPECT_EQ(std::string(buffer), "\xCE\xB1");
  // The default is cut to the buffer like a stored value: size 4 leaves three bytes and a NUL.
  EXPECT_EQ(GetPrivateProfileString("T", "none", "default", buffer, 4, file_), 3u);
  EXPECT_EQ(std::string(buffer), "def");

  // TIniFile reads at most 2047 characters of a value, in the text as read.
  Put("[S]\nLong=" + std::string(3000, 'v') + "\n");
  EXPECT_EQ(TIniFile(file_).ReadString("S", "Long", "").size(), 2047u);
  // The limit counts characters, not UTF-8 bytes: 2047 times E9 grows to 4094 bytes on conversion.
  Put("[S]\nLong=" + std::string(3000, '\xE9') + "\n");  // Windows-1252
  EXPECT_EQ(TIniFile(file_).ReadString("S", "Long", "").size(), 2 * 2047u);
  std::string alphas;
  for (int i = 0; i < 3000; ++i)
    alphas += "\xCE\xB1";
  // The quotes are not charged against the limit, since 2047 whole alphas still come back.
  Put("[S]\nLong=\"" + alphas + "\"\n");
  EXPECT_EQ(TIniFile(file_).ReadString("S", "Long", ""), alphas.substr(0, 2 * 2047));
}

TEST_F(IniFileTest, SectionAppendKeepsDuplicatesAndRelativeNamesMeanTheWindowsFolder) {
  // What a deletion at the next start does: read the section, add a line, write it back.
  ASSERT_TRUE(WritePrivateProfileString("rename", "NUL", "C:\\old.dll", "wininit.ini"));
  std::vector<char> buffer(16384);
  uint32_t n = GetPrivateProfileSection("rename", buffer.data(), 16384, "WININIT.INI");
  // "NUL=C:\old.dll" has 14 characters, and its NUL makes 15. Position n is therefore the list's
  // closing NUL, just where the next line has to start.
  ASSERT_EQ(n, 15u);
  std::string entry = "NUL=C:\\other.dll";
  std::copy(entry.begin(), entry.end(), buffer.begin() + n);
  // The first NUL ends the new line, the second the list. Without the second, the writer would run
  // on into whatever follows in the buffer.
  buffer[n + entry.size()] = '\0';
  buffer[n + entry.size() + 1] = '\0';
  // Writing the whole section keeps both NUL= lines; WritePrivateProfileString would replace the
  // first one instead of adding another.
  ASSERT_TRUE(WritePrivateProfileSection("rename", buffer.data(), "wininit.ini"));
  EXPECT_EQ(ReadHostFile(HostPath("C:\\WINDOWS\\wininit.ini")),
            "[rename]\r\nNUL=C:\\old.dll\r\nNUL=C:\\other.dll\r\n");

  // A section near the buffer size comes back cut, with the count size - 2.
  std::string big = "[rename]\n";
  // As a list these lines take 23,890 bytes, well over the 16,384 of the buffer.
  for (int i = 0; i < 1000; ++i)
    big += "NUL=C:\\some\\file" + std::to_string(i) + ".dll\n";
  WriteHostFile(HostPath("C:\\WINDOWS\\wininit.ini"), big);
  EXPECT_EQ(GetPrivateProfileSection("rename", buffer.data(), 16384, "wininit.ini"), 16382u);
  EXPECT_EQ(buffer[16382], '\0');
  EXPECT_EQ(buffer[16383], '\0');
}

TEST_F(IniFileTest, MissingUnreadableAndOversizedFiles) {
  TIniFile missing("C:\\pkg\\none.inf");
  EXPECT_EQ(missing.ReadString("S", "V", "default"), "default");
  // Deleting from a file that does not exist succeeds quietly and must not create it.
  missing.DeleteKey("S", "V");
  missing.EraseSection("S");
  EXPECT_FALSE(FileExists("C:\\pkg\\none.inf"));
  EXPECT_THROW(TIniFile("C:\\nofolder\\x.ini").WriteString("S", "V", "x"), EIniFileException);

  // V=x stands at the very top, so getting the default shows that an oversized file is refused
  // whole and not read up to the limit.
  std::string huge = "[S]\nV=x\n" + std::string(IniDocument::kMaxFileSize, ';');
  Put(huge);
  TIniFile ini(file_);
  EXPECT_EQ(ini.ReadString("S", "V", "default"), "default");
  // Writing has to fail here: the old text was never taken in, so a rewrite would lose it. The
  // size check below confirms that the file keeps its length.
  EXPECT_THROW(ini.WriteString("S", "V", "y"), EIniFileException);
  EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
  EXPECT_EQ(Text().size(), huge.size());

  IniDocument lines;
  // One line too many fails the parse and leaves the document empty, not partly filled.
  EXPECT_FALSE(lines.Parse(std::string(IniDocument::kMaxLines + 1, '\n')));
  EXPECT_TRUE(lines.SectionNames().empty());
}

// A TIniFile object that has already read the file must not answer from old content, whether the
// change came from a profile call or from another TIniFile.
TEST_F(IniFileTest, ReadsSeeWritesMadeElsewhere) {
  Put("[S]\nV=1\n");
  TIniFile reader(file_);
  EXPECT_EQ(reader.ReadString("S", "V", ""), "1");
  ASSERT_TRUE(WritePrivateProfileString("S", "V", "2", file_));
  EXPECT_EQ(reader.ReadString("S", "V", ""), "2");
  TIniFile(file_).WriteString("S", "W", "3");
  EXPECT_EQ(reader.ReadString("S", "W", ""), "3");
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

// The lookups go through indexes that every change keeps current: each answer is the one a
// walk of the lines gives.
TEST(IniDocument, LookupsStayRightAcrossChanges) {
  IniDocument doc;
  ASSERT_TRUE(doc.Parse("top=1\n[A]\nk=first\nK=second\n\n[b]\nx=1\n[a]\nhidden=1\n\n"));
  EXPECT_EQ(doc.Value("a", " K "), "first");
  EXPECT_FALSE(doc.Value("A", "hidden"));  // the second [a] is hidden
  EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"A", "b"}));

  ASSERT_TRUE(doc.SetValue("A", "new", "n"));
  // The first match ignoring case is changed, so this sets "k", although a line spelled exactly
  // "K" follows it.
  ASSERT_TRUE(doc.SetValue("a", "K", "third"));  // the first of the duplicates
  EXPECT_EQ(doc.KeyNames("A"), (std::vector<std::string>{"k", "K", "new"}));
  EXPECT_EQ(doc.Value("A", "new"), "n");
  EXPECT_EQ(doc.Value("A", "k"), "third");
  // The index counts the key names before this one, and the offset counts the bytes they take in a
  // NUL-separated list of names.
  EXPECT_EQ(doc.FindKey("A", "new")->index, 2u);
  EXPECT_EQ(doc.FindKey("A", "new")->offset, 4u);  // "k\0K\0"

  // Deletion removes both k and K, unlike SetValue, which changed one line. With nothing left
  // before it, "new" moves to offset 0.
  ASSERT_TRUE(doc.DeleteKey("A", "k"));
  EXPECT_EQ(doc.KeyNames("A"), std::vector<std::string>{"new"});
  EXPECT_EQ(doc.FindKey("A", "new")->offset, 0u);
  ASSERT_TRUE(doc.ReplaceSection("b", {"y=2", "; note"}));
  EXPECT_FALSE(doc.Value("b", "x"));
  EXPECT_EQ(doc.Value("B", "y"), "2");
  // If just the first [A] went, the hidden one would come into view and HasKeys would find its
  // key.
  ASSERT_TRUE(doc.DeleteSection("A"));  // both of that name
  EXPECT_FALSE(doc.HasKeys("a"));
  ASSERT_TRUE(doc.SetValue("New", "z", "3"));
  EXPECT_EQ(doc.Text(), "top=1\r\n[b]\r\ny=2\r\n; note\r\n[New]\r\nz=3\r\n");
}

TEST_F(IniFileTest, ValueExistsKeepsToTheKeyListBuffer) {
  // Key names of 1,000 bytes: the 17th no longer fits the 16,384 bytes of the list.
  std::string text = "[S]\n";
  for (int i = 0; i < 20; ++i)
    text += std::string(998, 'k') + (i < 10 ? "0" : "") + std::to_string(i) + "=v\n";
  Put(text);
  TIniFile ini(file_);
  // A name and its NUL take 1,001 bytes, so sixteen names, numbered 00 to 15, fill 16,016; a
  // seventeenth would need 17,017.
  EXPECT_TRUE(ini.ValueExists("S", std::string(998, 'K') + "15"));
  EXPECT_FALSE(ini.ValueExists("S", std::string(998, 'k') + "16"));
  // Reading a value does not depend on that list, so the key that ValueExists misses is still
  // found.
  EXPECT_EQ(ini.ReadString("S", std::string(998, 'k') + "16", "d"), "v");
  EXPECT_TRUE(ini.SectionExists("s"));
  // ValueExists ignores case but does not trim the name, whereas IniDocument::Value accepts " K ".
  EXPECT_FALSE(ini.ValueExists("S", " " + std::string(998, 'k') + "01"));
}

}  // namespace
}  // namespace zt
