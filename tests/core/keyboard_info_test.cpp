/*
 * Checks how a keyboard file is read and which message, if any, a refused one brings. ZtxWriter
 * builds images in memory, which go either straight to ReadKeyboardInfo, where the message comes
 * back as text, or through Put and GetKeyboardInfo, where it appears as a prompt recorded by the
 * scripted prompter. The checksum is judged before the signature, version and stores matter. Tests
 * that damage an image to reach those later checks must therefore call FixChecksum afterwards.
 */
#include "core/keyboard_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>

#include "core/crc32.h"
#include "platform/paths.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ztx_writer.h"

namespace zt {

// Lets gtest print the fields when a comparison fails. It is found through the namespace of its
// argument, so it stays outside the unnamed namespace below. The conversion to int makes the
// encodings print as a number even if their type is a character-sized one.
static void PrintTo(const TKeyboardInfo& i, std::ostream* os) {
  *os << "{" << std::hex << i.LanguageID << ", '" << i.Name << "', '" << i.Copyright << "', '"
      << i.Message << "', " << i.HotKey << ", " << int{i.Encodings} << "}";
}

namespace {

using test::FixChecksum;
using test::PutLe32;
using test::ZtxWriter;

const std::string kVisit =
    "  Please visit https://www.quenderwick.example/zentyp/ to download a newer version of "
    "Zentyp.";

// A keyboard file in the emulated machine, and the prompts its reading showed.
class KeyboardInfoTest : public ::testing::Test {
 protected:
  // The file is written through its host path, but callers get the Windows path, the form they
  // pass on to GetKeyboardInfo.
  std::string Put(const std::string& bytes, const std::string& name = "Kbd.ztx") {
    std::string host = machine_.Scratch(name);
    test::WriteHostFile(host, bytes);
    return WindowsPath(host);
  }

  test::ScopedPlatform machine_;
  // Declared after machine_, so that the platform is already set up when the prompter is
  // installed.
  test::ScriptedPrompter& prompter_ = test::InstallScriptedPrompter();
};

// The usual CRC-32 of these nine digits is 0xCBF43926; without the final inversion it is
// 0x340BC6D9. Leaving that step out lets a result serve as the start value for the next piece, so
// 4 bytes and then 5 give the same sum as all 9 at once.
TEST(CalcCRC32, IsTheUninvertedReflectedCrcAndGoesOnOverPieces) {
  EXPECT_EQ(CalcCRC32(9, "123456789"), 0x340BC6D9u);
  EXPECT_EQ(CalcCRC32(0, ""), 0xFFFFFFFFu);
  EXPECT_EQ(CalcCRC32(CalcCRC32(4, "1234"), 5, "56789"), 0x340BC6D9u);
}

TEST_F(KeyboardInfoTest, ReadsEveryFieldOfEachAcceptedVersion) {
  for (uint32_t version : {0x0500u, 0x0501u, 0x0600u}) {
    // The unknown store 99 is skipped, and of two name stores the first wins. The musical sign
    // takes two UTF-16 units, so the texts also cover surrogate pairs. With 2 groups, starts 0 and
    // 1 both lie inside, which sets both encodings.
    std::string file = Put(ZtxWriter()
                               .Version(version)
                               .LanguageID(0x0408)
                               .HotKey(0x30047)
                               .Groups(2, 0, 1)
                               .Store(99, "ignored")
                               .Texts("Ελληνικά 𝄞", "© 2004", "Hello")
                               .Store(ZtxWriter::kStoreName, "second name is not used")
                               .Build());
    TKeyboardInfo info;
    ASSERT_TRUE(GetKeyboardInfo(file, info)) << std::hex << version;
    EXPECT_EQ(info, (TKeyboardInfo{0x0408, "Ελληνικά 𝄞", "© 2004", "Hello", 0x30047,
                                   keCodePage | keUnicode}));
  }
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(KeyboardInfoTest, AbsentStoresGiveEmptyTexts) {
  TKeyboardInfo info;
  // Old content must not survive a successful read when the file has no such store.
  info.Message = "stale";
  ASSERT_TRUE(GetKeyboardInfo(
      Put(ZtxWriter().Version(0x0501).Store(ZtxWriter::kStoreName, "Only a name").Build()), info));
  EXPECT_EQ(info.Name, "Only a name");
  EXPECT_EQ(info.Copyright, "");
  EXPECT_EQ(info.Message, "");
}

TEST_F(KeyboardInfoTest, AnyChangedByteFailsTheChecksumSilently) {
  // Version 4.0 would show a message once past the checksum: none may appear.
  std::string good = ZtxWriter().Version(0x0400).Texts("Name", "C", "M").Build();
  std::string message;
  TKeyboardInfo info;
  // One bit is flipped in each byte in turn, so the bytes of the checksum itself are covered as
  // well.
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x01);
    EXPECT_FALSE(ReadKeyboardInfo(bad, info, message)) << "byte " << i;
    EXPECT_EQ(message, "") << "byte " << i;
  }
  std::string bad = good;
  bad[20] = 'x';
  // The loop above looks at the message text only; this shows that no prompt appears either.
  EXPECT_FALSE(GetKeyboardInfo(Put(bad), info));
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(KeyboardInfoTest, ForeignSignatureWithRightChecksumFailsSilently) {
  TKeyboardInfo info;
  // Version 4.0 would bring a message, so the silence shows that the signature is judged before
  // the version.
  EXPECT_FALSE(GetKeyboardInfo(Put(ZtxWriter().Signature("ZXQV").Version(0x0400).Build()), info));
  EXPECT_FALSE(GetKeyboardInfo(Put(ZtxWriter().Signature("zxqw").Build()), info));
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(KeyboardInfoTest, VersionsItCannotLoadShowWhy) {
  const std::string k40 =
      "Zentyp 6.0 cannot load Zentyp 4.0 keyboards.  Zentyp 4.0 keyboards should be recompiled "
      "with the Zentyp Developer 6.0 tools";
  const std::string kNewer =
      "This keyboard file was created with a newer version of Zentyp Developer." + kVisit;
  const std::string kNotValid = "The keyboard file is not valid.";
  // Gives the text for a newer file that names a minimum version. An empty one still counts as
  // named and leaves two spaces before "to run".
  auto minimum = [](const std::string& v) {
    return "This keyboard file was created with a newer version of Zentyp Developer and "
           "requires a minimum of version " +
           v + " to run." + kVisit;
  };
  // Anything above 0x0600 counts as newer, up to 0xFFFFFFFF, so the version must be compared as
  // unsigned. Lower versions that are not accepted are simply not valid, except 0x0400, which has
  // its own text. A lone surrogate in the minimum version is shown as U+FFFD.
  struct Case {
    ZtxWriter file;
    std::string message;
  } cases[] = {
      {ZtxWriter().Version(0x0400), k40},
      {ZtxWriter().Version(0x0601).Store(ZtxWriter::kStoreMinimumVersion, "7.0"), minimum("7.0")},
      {ZtxWriter().Version(0xFFFFFFFF).Store(ZtxWriter::kStoreMinimumVersion, ""), minimum("")},
      {ZtxWriter().Version(0x0601).Texts("N", "C", "M"), kNewer},
      // The text is shown as it is, never read as a format; a long one is cut.
      {ZtxWriter().Version(0x0700).Store(ZtxWriter::kStoreMinimumVersion, "%s %d %x %0:s %%"),
       minimum("%s %d %x %0:s %%")},
      {ZtxWriter().Version(0x0700).Store(ZtxWriter::kStoreMinimumVersion, std::string(5000, '9')),
       minimum(std::string(kMaxMinimumVersionLength, '9'))},
      {ZtxWriter().Version(0x0700).StoreUtf16(ZtxWriter::kStoreMinimumVersion, u"7.\xD800x"),
       minimum("7.\uFFFDx")},
      {ZtxWriter().Version(0x0300), kNotValid},
      {ZtxWriter().Version(0x0502), kNotValid},
      {ZtxWriter().Version(0x05FF), kNotValid},
      {ZtxWriter().Version(0), kNotValid},
  };
  for (const Case& c : cases) {
    // Without this, prompts from earlier cases would add up and the count of one below would fail.
    prompter_.Clear();
    TKeyboardInfo info;
    info.Name = "untouched";
    std::string image = c.file.Build();
    EXPECT_FALSE(GetKeyboardInfo(Put(image), info));
    // A refused file leaves the caller's record as it was.
    EXPECT_EQ(info.Name, "untouched");
    ASSERT_EQ(prompter_.Prompts().size(), 1u) << c.message;
    const Prompt& p = prompter_.Prompts()[0];
    EXPECT_EQ(p.kind, PromptKind::MessageBox);
    EXPECT_EQ(p.text, c.message);
    EXPECT_EQ(p.caption, "Quenderwick Zentyp");
    EXPECT_EQ(p.icon, PromptIcon::Error);
    EXPECT_EQ(p.buttons, TMsgDlgButtons(mbOK));
  }
}

TEST_F(KeyboardInfoTest, CutMinimumVersionKeepsSurrogatePairsWhole) {
  // The pair starts at the last unit allowed, so a cut at the limit would keep only its first
  // half. The whole character is dropped instead, and the digits are followed directly by " to
  // run.".
  std::u16string text(kMaxMinimumVersionLength - 1, u'1');
  text += u"\U0001D11E tail";
  std::string message;
  TKeyboardInfo info;
  EXPECT_FALSE(ReadKeyboardInfo(
      ZtxWriter().Version(0x0601).StoreUtf16(ZtxWriter::kStoreMinimumVersion, text).Build(), info,
      message));
  EXPECT_NE(message.find(std::string(kMaxMinimumVersionLength - 1, '1') + " to run."),
            std::string::npos)
      << message;
}

TEST_F(KeyboardInfoTest, StoresOutsideTheFileCountAsAbsent) {
  // Records 0..2 are name, copyright, message; each case damages the image, then the
  // checksum is made right again so that only the bounds checks stand in the way.
  struct Case {
    const char* what;
    void (*damage)(std::string&);
    // A bad store array or count loses all three texts, while a bad record loses only its own. The
    // reading succeeds either way.
    TKeyboardInfo expected;
  } cases[] = {
      {"store array past the end",
       [](std::string& f) {
         // Three records of 12 bytes need 36 bytes, and none are left at this offset. In the next
         // case, 0xFFFFFFF8 plus 36 would wrap to 28 in 32 bits and seem to lie inside the file,
         // so the sum needs a wider type or another form of check.
         PutLe32(f, ZtxWriter::kOffStoreArray, static_cast<uint32_t>(f.size()));
       },
       {0, "", "", "", 0, keUnicode}},
      {"store array wrapping 32 bits",
       [](std::string& f) { PutLe32(f, ZtxWriter::kOffStoreArray, 0xFFFFFFF8); },
       {0, "", "", "", 0, keUnicode}},
      {"store count past the end",
       [](std::string& f) { PutLe32(f, ZtxWriter::kOffStoreCount, 0xFFFFFFFF); },
       {0, "", "", "", 0, keUnicode}},
      {"store array ending a byte past the end",
       [](std::string& f) {
         // The 36 bytes of records start one byte too late here, so they end at the file's size
         // plus 1.
         PutLe32(f, ZtxWriter::kOffStoreArray, static_cast<uint32_t>(f.size() - 3 * 12 + 1));
       },
       {0, "", "", "", 0, keUnicode}},
      {"name offset past the end",
       [](std::string& f) { PutLe32(f, ZtxWriter::StoreTextOffsetField(0), 0xFFFFFFFF); },
       {0, "", "C", "M", 0, keUnicode}},
      {"copyright offset at the last byte",
       [](std::string& f) {
         // One byte is left at this offset, but a UTF-16 unit takes two.
         PutLe32(f, ZtxWriter::StoreTextOffsetField(1), static_cast<uint32_t>(f.size() - 1));
       },
       {0, "N", "", "M", 0, keUnicode}},
      {"message running off the end",
       [](std::string& f) { f.resize(f.size() - 2); },
       {0, "N", "C", "", 0, keUnicode}},
      {"message half a character short",
       [](std::string& f) { f.resize(f.size() - 1); },
       {0, "N", "C", "", 0, keUnicode}},
  };
  for (const Case& c : cases) {
    std::string image = ZtxWriter().Texts("N", "C", "M").Build();
    c.damage(image);
    FixChecksum(image);
    // The bytes after the image hold a text, which a read past the end would pick up.
    std::string memory = image + std::string("A\0\0\0", 4);
    TKeyboardInfo info;
    std::string message;
    // The view ends where the image does, although memory goes on after it, so the reader has to
    // go by the view's length.
    ASSERT_TRUE(ReadKeyboardInfo(std::string_view(memory).substr(0, image.size()), info, message))
        << c.what;
    EXPECT_EQ(info, c.expected) << c.what;
  }
}

TEST_F(KeyboardInfoTest, NewerFileWithMinimumVersionOutsideTheFileSaysOnlyNewer) {
  std::string image =
      ZtxWriter().Version(0x0601).Store(ZtxWriter::kStoreMinimumVersion, "7.0").Build();
  // An offset equal to the size points just past the last byte. The minimum version then counts as
  // absent, which leads to the shorter message.
  PutLe32(image, ZtxWriter::StoreTextOffsetField(0), static_cast<uint32_t>(image.size()));
  FixChecksum(image);
  TKeyboardInfo info;
  std::string message;
  EXPECT_FALSE(ReadKeyboardInfo(image, info, message));
  EXPECT_EQ(message,
            "This keyboard file was created with a newer version of Zentyp Developer." + kVisit);
}

TEST_F(KeyboardInfoTest, OnlyReadableKeyboardFilesByNameAreRead) {
  std::string image = ZtxWriter().Store(ZtxWriter::kStoreName, "K").Build();
  TKeyboardInfo info;
  // The extension is matched without regard to case; this is also the one read in the test that
  // fills info.
  EXPECT_TRUE(GetKeyboardInfo(Put(image, "UPPER.ZTX"), info));
  EXPECT_FALSE(GetKeyboardInfo(Put(image, "kbd.zip"), info));
  EXPECT_FALSE(GetKeyboardInfo(Put(image, "kbd.ztx.bak"), info));
  EXPECT_FALSE(GetKeyboardInfo(Put(image.substr(0, 63), "short.ztx"), info));
  EXPECT_FALSE(GetKeyboardInfo(WindowsPath(machine_.Scratch("missing.ztx")), info));
  EXPECT_FALSE(GetKeyboardInfo("Q:\\no drive.ztx", info));
  // Writing a file below it makes dir.ztx a folder, which has a fitting name but cannot be read as
  // a file.
  test::WriteHostFile(machine_.Scratch("dir.ztx/x"), "");
  EXPECT_FALSE(GetKeyboardInfo(WindowsPath(machine_.Scratch("dir.ztx")), info));

  // A file beyond the size limit is not read at all, valid start or not.
  std::string big = Put(image, "big.ztx");
  // Here truncate makes the file longer, filling it with zero bytes up to one byte past the limit.
  ASSERT_EQ(truncate(HostPath(big).c_str(), static_cast<off_t>(kMaxKeyboardFileSize + 1)), 0);
  EXPECT_FALSE(GetKeyboardInfo(big, info));

  // The name still comes from the first read, so none of the failed ones touched info.
  EXPECT_EQ(info.Name, "K");
  EXPECT_TRUE(prompter_.Prompts().empty());
}

// An encoding is present when its start group is at least 0 and below the group count: with 3
// groups, 2 counts but 3 does not. In the last case the count must be taken as unsigned, since as
// a signed number 0xFFFFFFFF would be -1 and rule out every start.
TEST(KeyboardEncodings, StartGroupsInsideTheGroupsCount) {
  struct Case {
    uint32_t groups;
    int32_t codePage, unicode;
    uint8_t expected;
  } cases[] = {
      {3, -1, 0, keUnicode},
      {3, 0, -1, keCodePage},
      {3, 2, 1, keCodePage | keUnicode},
      {3, 3, 3, 0},
      {0, 0, 0, 0},
      {3, INT32_MIN, -2, 0},
      {0xFFFFFFFF, 0x7FFFFFFF, -1, keCodePage},
  };
  for (const Case& c : cases) {
    TKeyboardInfo info;
    std::string message;
    ASSERT_TRUE(ReadKeyboardInfo(ZtxWriter().Groups(c.groups, c.codePage, c.unicode).Build(), info,
                                 message));
    EXPECT_EQ(info.Encodings, c.expected) << c.groups << " " << c.codePage << " " << c.unicode;
  }
}

// The code page always comes first, and the comma appears only when both flags are set.
TEST(KeyboardEncodings, AsString) {
  EXPECT_EQ(EncodingsAsString(0), "");
  EXPECT_EQ(EncodingsAsString(keCodePage), "Code Page/Custom");
  EXPECT_EQ(EncodingsAsString(keUnicode), "Unicode");
  EXPECT_EQ(EncodingsAsString(keCodePage | keUnicode), "Code Page/Custom, Unicode");
}

}  // namespace
}  // namespace zt
