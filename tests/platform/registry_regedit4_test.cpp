/*
 * Drives the REGEDIT4 text reader and writer against the registry store. Import parses text into a
 * list of operations and applies them, ExportAll turns the store back into text, and the tests
 * compare stored values, exported text and error positions. The round-trip test joins both
 * directions: exported text is imported into a second machine and exported again. Failure tests
 * export before and after, so a change left in the store shows up as a text difference. A
 * ScopedPlatform is set up before either helper is called, as both ask the platform for its store.
 */
#include "platform/registry/regedit4.h"

#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using namespace std::string_literals;

// Parsing finishes before the first change is applied, because the argument is evaluated before
// ApplyRegEdit4 starts. Text that fails to parse therefore raises with the store untouched.
void Import(const std::string& text) {
  ApplyRegEdit4(PlatformService<RegistryStore>(), ParseRegEdit4(text));
}

std::string ExportAll() {
  return ExportRegEdit4(PlatformService<RegistryStore>());
}

TEST(RegEdit4, ReadsEveryForm) {
  test::ScopedPlatform machine;
  // The order of the lines matters: "gone" is written and then removed by =-, and Old\Sub is made
  // and then deleted along with its parent.
  Import(
      "\xEF\xBB\xBFREGEDIT4\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
      "@=\"default\"\r\n"
      "\"quoted\"=\"C:\\\\dir \\\"x\\\"\"\r\n"
      "\"n\"=dword:1F\r\n"
      "\"bin\"=hex:00,01,\\\r\n"
      "    ff\r\n"
      "\"empty\"=hex:\r\n"
      "\"expand\"=hex(2):25,41,e2,82,ac,25,00\r\n"
      "\"multi\"=hex(7):61,00,62,f0,9f,98,80,00,00\r\n"
      "\"raw4\"=hex(4):02,00,00,00\r\n"
      "\"none\"=hex(0):09\r\n"
      "\"gone\"=\"x\"\r\n"
      "\"gone\"=-\r\n"
      "[HKCR\\.ztp]\r\n"
      "@=\"Zentyp.Package\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Old\\Sub]\r\n"
      "[-HKEY_CURRENT_USER\\Software\\Old]\r\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Test"));
  EXPECT_EQ(reg.ReadString(""), "default");
  EXPECT_EQ(reg.ReadString("quoted"), "C:\\dir \"x\"");
  EXPECT_EQ(reg.ReadInteger("n"), 31);
  EXPECT_EQ(reg.ReadBinaryData("bin"), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_TRUE(reg.ValueExists("empty"));
  EXPECT_EQ(reg.GetDataType("expand"), TRegDataType::rdExpandString);
  EXPECT_EQ(reg.ReadString("expand"), "%A\xE2\x82\xAC%");
  // The bytes split at 00 into 61 ("a") and 62,f0,9f,98,80 ("b" and a four-byte UTF-8 character);
  // the last 00 ends the list and adds no item.
  EXPECT_EQ(reg.ReadMultiString("multi"), (std::vector<std::string>{"a", "b\xF0\x9F\x98\x80"}));
  EXPECT_EQ(reg.ReadInteger("raw4"), 2);
  // REG_NONE is 0, so starting at 99 shows that ReadRaw really set the type.
  uint32_t type = 99;
  std::vector<uint8_t> data;
  ASSERT_TRUE(reg.ReadRaw("none", type, data));
  EXPECT_EQ(type, REG_NONE);
  EXPECT_FALSE(reg.ValueExists("gone"));
  // Software\Test is the open key, so the leading backslash is needed to look from the root.
  EXPECT_FALSE(reg.KeyExists("\\Software\\Old"));
  // HKCR in the text leads to HKEY_LOCAL_MACHINE\Software\Classes, so the value is looked for
  // there.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Classes\\.ztp"));
  EXPECT_EQ(reg.ReadString(""), "Zentyp.Package");
}

// What the two headers mean for typed text: 8-bit text under REGEDIT4, UTF-16LE under the
// version-5 header (in a UTF-8 file, or in a UTF-16LE one with its mark, as Windows saves it).
TEST(RegEdit4, BothHeadersImportTheSameValues) {
  const std::string body8 =
      "[HKEY_CURRENT_USER\\T]\n"
      "\"e\"=hex(2):25,41,25,00\n"
      "\"m\"=hex(7):61,00,c3,a9,00,00\n"
      "\"s\"=hex(1):61,0d,0a,62,00\n";
  // The same texts as body8 in two-byte units: the accented e is c3,a9 there and e9,00 here, and
  // the closing 00 becomes 00,00.
  const std::string body16 =
      "[HKEY_CURRENT_USER\\T]\n"
      "\"e\"=hex(2):25,00,41,00,25,00,00,00\n"
      "\"m\"=hex(7):61,00,00,00,e9,00,00,00,00,00\n"
      "\"s\"=hex(1):61,00,0d,00,0a,00,62,00,00,00\n";
  std::string v5 = "Windows Registry Editor Version 5.00\r\n\r\n" + body16;
  std::string v5Wide = "\xFF\xFE";
  // Adding a zero byte after each character gives valid UTF-16LE because v5 holds nothing but
  // ASCII.
  for (char c : v5)
    v5Wide += {c, '\0'};
  for (const std::string& text : {"REGEDIT4\n\n" + body8, v5, v5Wide}) {
    test::ScopedPlatform machine;
    Import(text);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("T"));
    EXPECT_EQ(reg.GetDataType("e"), TRegDataType::rdExpandString);
    EXPECT_EQ(reg.ReadString("e"), "%A%");
    EXPECT_EQ(reg.ReadMultiString("m"), (std::vector<std::string>{"a", "\xC3\xA9"}));
    EXPECT_EQ(reg.ReadString("s"), "a\r\nb");
  }
}

TEST(RegEdit4, ExportReadsBackTheSame) {
  test::ScopedPlatform machine;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Round [trip]\\\xC3\xA9t\xC3\xA9", true));
    reg.WriteString("", "d");
    reg.WriteString("quote\"back\\slash", "a\\\"b");
    reg.WriteString("two lines", "one\r\ntwo");
    reg.WriteString("not utf-8", "\xFF");
    reg.WriteExpandString("expand", "%TEMP%\\\xF0\x9F\x98\x80");
    reg.WriteInteger("dword", -1);
    reg.WriteBinaryData("long", std::vector<uint8_t>(100, 0xAB));
    reg.WriteMultiString("multi", {"x", "y z"});
    reg.WriteMultiString("no items", {});
    reg.WriteRaw("odd type", 0x20, {1, 2});
    // A value at the size limit must still be accepted when its own export is read back.
    reg.WriteExpandString("largest", std::string(kMaxRegValueBytes, 'x'));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Round [trip]\\B", true));
  }
  std::string first = ExportAll();
  EXPECT_NE(first.find("[HKEY_CURRENT_USER\\Software\\Round [trip]\\\xC3\xA9t\xC3\xA9]\n"),
            std::string::npos);
  EXPECT_NE(first.find("\"dword\"=dword:ffffffff\n"), std::string::npos);
  EXPECT_NE(first.find("\"quote\\\"back\\\\slash\"=\"a\\\\\\\"b\"\n"), std::string::npos);
  // An empty list comes out as its closing NUL alone.
  EXPECT_NE(first.find("\"no items\"=hex(7):00\n"), std::string::npos);
  // A quoted string has to end on its own line, so text with CR LF in it is written as hex(1)
  // bytes: 0d,0a sit between "one" and "two".
  EXPECT_NE(first.find("\"two lines\"=hex(1):6f,6e,65,0d,0a,74,77,6f,00\n"), std::string::npos);
  EXPECT_NE(first.find("\"multi\"=hex(7):78,00,79,20,7a,00,00\n"), std::string::npos);
  EXPECT_NE(first.find(",\\\n  ab,"), std::string::npos) << "long data is wrapped";
  // end - start leaves out the line feed, so the limit of 80 covers the bytes before it, the
  // trailing backslash of a wrapped line included. The walk stops when no further line feed is
  // found.
  for (size_t start = 0, end; (end = first.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << first.substr(start, end - start);

  test::ScopedPlatform other;
  Import(first);
  std::string second = ExportAll();
  // Only the unreadable byte changes: it came back as U+FFFD, now plain text.
  std::string expected = first;
  std::string unreadable = "\"not utf-8\"=hex(1):ef,bf,bd,00\n";
  // The first export already replaced the byte FF by U+FFFD but kept the hex form. After the
  // import it is ordinary UTF-8, so the second export puts it in quotes. The find is asserted
  // first because replace() at npos would throw.
  ASSERT_NE(expected.find(unreadable), std::string::npos);
  expected.replace(expected.find(unreadable), unreadable.size(),
                   "\"not utf-8\"=\"\xEF\xBF\xBD\"\n");
  EXPECT_EQ(second, expected);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Round [trip]\\\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(reg.ReadString("not utf-8"), "\xEF\xBF\xBD");
  EXPECT_EQ(reg.ReadString("two lines"), "one\r\ntwo");
  EXPECT_EQ(reg.GetDataType("expand"), TRegDataType::rdExpandString);
  EXPECT_EQ(reg.ReadString("expand"), "%TEMP%\\\xF0\x9F\x98\x80");
  EXPECT_EQ(reg.ReadMultiString("multi"), (std::vector<std::string>{"x", "y z"}));
  EXPECT_EQ(reg.ReadMultiString("no items"), std::vector<std::string>{});
}

TEST(RegEdit4, ExportsOneKeyUnderTheRootAsked) {
  test::ScopedPlatform machine;
  Import("REGEDIT4\n[HKCR\\Zentyp.Package\\shell]\n@=\"open\"\n[HKCU\\Other]\n");
  RegistryStore& store = PlatformService<RegistryStore>();
  HKEY root;
  std::vector<std::string> path;
  // Names are matched without regard to case, and the export below prints the stored spelling
  // Zentyp.Package, not the one typed here.
  ASSERT_TRUE(ParseRegKeyName("hkcr\\ZENTYP.PACKAGE", root, path));
  EXPECT_EQ(ExportRegEdit4(store, root, path),
            "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Zentyp.Package]\n\n"
            "[HKEY_CLASSES_ROOT\\Zentyp.Package\\shell]\n@=\"open\"\n\n");
  ASSERT_TRUE(ParseRegKeyName("HKEY_CURRENT_USER\\Nothing", root, path));
  EXPECT_THROW(ExportRegEdit4(store, root, path), ERegistryException);
  EXPECT_FALSE(ParseRegKeyName("HKEY_USERS\\x", root, path));
  EXPECT_FALSE(ParseRegKeyName("HKCU\\a\\\\b", root, path));
}

const std::string kV5 = "Windows Registry Editor Version 5.00\n";

TEST(RegEdit4, BadTextChangesNothing) {
  struct Row {
    const char* what;
    // Rows that contain a NUL use the s suffix, since converting a plain literal would stop at the
    // first NUL and test a shorter text.
    std::string text;
    int line;
    const char* message;
  } rows[] = {
      {"no header", "[HKEY_CURRENT_USER\\A]\n", 1, "does not start with REGEDIT4"},
      {"empty", "", 1, "does not start with REGEDIT4"},
      {"other header", "\nWindows Registry Editor Version 4.00\n", 2, "REGEDIT4"},
      {"unknown root", "REGEDIT4\n[HKEY_USERS\\A]\n", 2, "unknown root"},
      {"empty key name", "REGEDIT4\n[HKCU\\A\\\\B]\n", 2, "bad key name"},
      {"broken key", "REGEDIT4\n[HKCU\\A\n", 2, "broken key line"},
      {"delete a hive", "REGEDIT4\n[-HKCU]\n", 2, "hive"},
      {"value first", "REGEDIT4\n\"a\"=\"b\"\n", 2, "outside a key"},
      {"value after delete", "REGEDIT4\n[HKCU\\A]\n[-HKCU\\A]\n@=\"x\"\n", 4, "outside a key"},
      {"broken line", "REGEDIT4\n[HKCU\\A]\nvalue\n", 3, "neither a key nor a value"},
      {"no equals", "REGEDIT4\n[HKCU\\A]\n\"a\" \"b\"\n", 3, "without \"=\""},
      {"open string", "REGEDIT4\n[HKCU\\A]\n\"a\"=\"b\n", 3, "unterminated"},
      {"bad escape", "REGEDIT4\n[HKCU\\A]\n\"a\"=\"\\n\"\n", 3, "backslash"},
      {"trailing text", "REGEDIT4\n[HKCU\\A]\n\"a\"=\"b\" c\n", 3, "after the string"},
      {"bad hex", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex:01,zz\n", 3, "bad hex byte"},
      {"hex too big", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex:100\n", 3, "out of range"},
      {"empty hex item", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex:01,,02\n", 3, "bad hex byte"},
      {"dword too big", "REGEDIT4\n[HKCU\\A]\n\"a\"=dword:100000000\n", 3, "out of range"},
      {"dword bad", "REGEDIT4\n[HKCU\\A]\n\"a\"=dword:12g\n", 3, "bad dword"},
      {"hex4 short", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex(4):01\n", 3, "4 bytes"},
      {"odd utf-16", kV5 + "[HKCU\\A]\n\"a\"=hex(2):41\n", 3, "UTF-16"},
      {"lone surrogate", kV5 + "[HKCU\\A]\n\"a\"=hex(1):00,d8\n", 3, "UTF-16"},
      {"nul inside utf-16 text", kV5 + "[HKCU\\A]\n\"a\"=hex(1):00,00,41,00\n", 3, "NUL inside"},
      {"bad 8-bit text", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex(2):c0,af,00\n", 3, "UTF-8"},
      // The earlier export's UTF-16LE under REGEDIT4: never read as shorter or other text.
      {"utf-16 string under REGEDIT4",
       "REGEDIT4\n[HKCU\\A]\n\"a\"=hex(2):25,00,41,00,25,00,00,00\n", 3, "NUL inside"},
      {"odd utf-16 under REGEDIT4", "REGEDIT4\n[HKCU\\A]\n\n\"a\"=hex(1):41,00,42,00\n", 4,
       "NUL inside"},
      {"utf-16 list under REGEDIT4", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex(7):61,00,00,00,00,00\n", 3,
       "after the end"},
      {"bad wide file", "\xFF\xFER\0\n\0\0\xD8"s, 2, "UTF-16"},
      {"type too big", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex(123456789):00\n", 3, "out of range"},
      {"unknown form", "REGEDIT4\n[HKCU\\A]\n\"a\"=qword:1\n", 3, "no known form"},
      {"bad utf-8", "REGEDIT4\n[HKCU\\A]\n\"a\"=\"\xC0\xAF\"\n", 3, "UTF-8"},
      {"nul", "REGEDIT4\n[HKCU\\A]\n\"a\"=\"\0\"\n"s, 3, "UTF-8"},
      {"continues past end", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex:01,\\\n", 3, "past the end"},
      {"continuation counts from its first line", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex:01,\\\n0x\n", 3,
       "bad hex byte"},
      {"value too large",
       "REGEDIT4\n[HKCU\\A]\n\"a\"=hex:" +
           [] {
             std::string s = "00";
             // Starts with one byte and appends kMaxRegValueBytes more, which is exactly one over
             // the limit.
             for (size_t i = 1; i <= kMaxRegValueBytes; ++i)
               s += ",00";
             return s;
           }() +
           "\n",
       3, "too large"},
      {"line too long",
       "REGEDIT4\n[HKCU\\A]\n\"a\"=\"" + std::string(kMaxRegEdit4LineBytes, 'x') + "\"\n", 3,
       "too long"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    test::ScopedPlatform machine;
    // A new machine already holds seeded keys, so the later comparison is with this export and not
    // with an empty one.
    std::string before = ExportAll();
    try {
      Import(row.text);
      ADD_FAILURE() << "accepted";
    } catch (const ERegEdit4Error& e) {
      EXPECT_EQ(e.Line(), row.line) << e.what();
      EXPECT_NE(e.Message().find(row.message), std::string::npos) << e.what();
      // rfind with position 0 can match at the start alone, so this checks that the message begins
      // with the line number.
      EXPECT_EQ(e.Message().rfind("line " + std::to_string(row.line) + ": ", 0), 0u) << e.what();
    }
    EXPECT_EQ(ExportAll(), before);
  }
}

TEST(RegEdit4, AFailureWhileApplyingUndoesTheWholeImport) {
  test::ScopedPlatform machine;
  std::string before = ExportAll();
  // The delete targets a seeded tree, so undoing has to bring back old keys as well as take away
  // new ones. The callback raises when it is handed step 3, which stops the import after changes
  // have been made.
  std::vector<RegEdit4Op> ops =
      ParseRegEdit4("REGEDIT4\n[HKCU\\A]\n\"v\"=\"1\"\n[-HKLM\\Software\\Classes]\n[HKCU\\B]\n");
  EXPECT_THROW(ApplyRegEdit4(PlatformService<RegistryStore>(), ops,
                             [](size_t step) {
                               if (step == 3) throw ERegistryException("stop");
                             }),
               ERegistryException);
  EXPECT_EQ(ExportAll(), before);
}

}  // namespace
}  // namespace zt
