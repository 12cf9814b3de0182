/*
 * Builds visual keyboard files in memory with a writer, loads them and checks what the keyboard
 * model holds afterwards. Most tests go through one helper that reads the header and then the keys
 * from a single stream and turns a failure into its message and class name. Damaged input is made
 * by cutting the bytes or by overwriting a size field in place. A failed load must keep the keys
 * that came before the fault. The final test checks the table of shift states against its own
 * names.
 */
#include "viskbd/model/visual_keyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/paths.h"
#include "tests/support/bitmap_writer.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/zvk_writer.h"

namespace zt {
namespace {

using test::BitmapWriter;
using test::ZvkWriter;

// Loads `bytes` as a .zvk file into `keyboard`; returns the message of the failure, '' when
// it loaded. `kind` says which exception class it was.
std::string Load(const std::string& bytes, TVisualKeyboard& keyboard, std::string* kind = nullptr) {
  // Both loads share the stream, and the keys begin where the header ended, so the order matters.
  // Keys read before a failure stay in `keyboard` for the caller to count. `kind` is left alone
  // when the load succeeds, and an exception of another class passes through and fails the test.
  TVisualKeyboardStream stream(bytes);
  try {
    keyboard.Header.LoadFromStream(stream);
    keyboard.Keys.LoadFromStream(stream);
  } catch (const EVisualKeyboardLoader& e) {
    if (kind) *kind = "EVisualKeyboardLoader";
    return e.Message();
  } catch (const EReadError& e) {
    if (kind) *kind = "EReadError";
    return e.Message();
  } catch (const EInvalidGraphic& e) {
    if (kind) *kind = "EInvalidGraphic";
    return e.Message();
  }
  return "";
}

TEST(VisualKeyboardTest, NewKeyboardHasArialForBothSetsAndNoKeys) {
  TVisualKeyboard keyboard;
  const TVisualKeyboardFont arial{"Arial", -12, kDefaultFontColor};
  EXPECT_EQ(keyboard.Header.AnsiFont, arial);
  EXPECT_EQ(keyboard.Header.UnicodeFont, arial);
  EXPECT_EQ(keyboard.Header.AssociatedKeyboard, "");
  EXPECT_EQ(keyboard.Header.Flags, 0);
  EXPECT_EQ(keyboard.Keys.Count(), 0);
}

TEST(VisualKeyboardTest, HeaderWithoutKeysLoadsNameFlagsAndFonts) {
  TVisualKeyboard keyboard;
  // The negative size and the colour with its top bit set show whether 32-bit fields keep their
  // sign and all their bits.
  std::string bytes = ZvkWriter()
                          .Flags(0x0B)
                          .AssociatedKeyboard("français")
                          .AnsiFont("Times New Roman", 10, 0x00112233)
                          .UnicodeFont("Gentium Ω", -16, 0x80000005)
                          .Build();
  ASSERT_EQ(Load(bytes, keyboard), "");
  EXPECT_EQ(keyboard.Header.Flags, 0x0B);
  EXPECT_EQ(keyboard.Header.AssociatedKeyboard, "français");
  EXPECT_EQ(keyboard.Header.AnsiFont, (TVisualKeyboardFont{"Times New Roman", 10, 0x00112233}));
  EXPECT_EQ(keyboard.Header.UnicodeFont, (TVisualKeyboardFont{"Gentium Ω", -16, 0x80000005}));
  EXPECT_EQ(keyboard.Keys.Count(), 0);
}

TEST(VisualKeyboardTest, BadSignatureOrVersionIsRefusedBeforeTheFlags) {
  const std::string kBadFile = "Not a valid Zentyp Visual Keyboard File";
  const std::string kBadVersion = "Version number not recognised";
  // The cases include a signature in reverse byte order and a version with its 16-bit halves
  // swapped, neither of which may pass for the real value.
  struct Case {
    std::string signature;
    uint32_t version;
    std::string message;
  } cases[] = {
      {"ZVKf", 0x0600, kBadFile},    {std::string("ZVK\0", 4), 0x0600, kBadFile},
      {"FKVZ", 0x0600, kBadFile},    {"ZVKF", 0x0500, kBadVersion},
      {"ZVKF", 0x0601, kBadVersion}, {"ZVKF", 0x00060000, kBadVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + " " + std::to_string(c.version));
    TVisualKeyboard keyboard;
    std::string kind;
    EXPECT_EQ(Load(ZvkWriter().Signature(c.signature).Version(c.version).Flags(1).Build(), keyboard,
                   &kind),
              c.message);
    EXPECT_EQ(kind, "EVisualKeyboardLoader");
    // The file carries flags of 1, so a 0 here shows that the load stopped before storing them.
    EXPECT_EQ(keyboard.Header.Flags, 0);
  }
}

TEST(VisualKeyboardTest, StringsEndAtTheirFirstZeroUnitButConsumeEveryUnit) {
  TVisualKeyboard keyboard;
  // The lengths are given explicitly because a literal with a zero in it would otherwise end
  // there.
  std::string bytes = ZvkWriter()
                          .AssociatedKeyboard(std::u16string(u"ab\0cd", 5))
                          .Key(0, 0, 0x41, std::u16string(u"xy\0z\0", 5))
                          .Key(2, 1, 0x42, std::u16string(u"\0", 1))
                          .Key(2, 1, 0x43, u"\xD83D\xDE00")  // a pair stays UTF-16
                          .Build();
  ASSERT_EQ(Load(bytes, keyboard), "");
  EXPECT_EQ(keyboard.Header.AssociatedKeyboard, "ab");
  ASSERT_EQ(keyboard.Keys.Count(), 3);
  EXPECT_EQ(keyboard.Keys[0].Text, u"xy");
  EXPECT_EQ(keyboard.Keys[1].Text, u"");
  // If the loader stopped reading at the zero, the leftover units would be taken for the next key
  // and its code would come out wrong.
  EXPECT_EQ(keyboard.Keys[1].VKey, 0x42);
  EXPECT_EQ(keyboard.Keys[2].Text, u"\xD83D\xDE00");
  EXPECT_EQ(keyboard.Keys[2].VKey, 0x43);
}

TEST(VisualKeyboardTest, KeysKeepFileOrderDuplicatesAndTheirImages) {
  const std::string image = BitmapWriter(16, 12, 24).Build();
  TVisualKeyboard keyboard;
  // Two entries share the same flags, shift and key code, and both must survive. The last key
  // fills its 16-bit fields to the top and sets bits beyond the known flags, which must come back
  // unchanged.
  std::string bytes = ZvkWriter()
                          .Key(0x00, 0, 0x41, u"a")
                          .Key(0x02, 0x51, 0x41, u"\x00E1", image)
                          .Key(0x02, 0x51, 0x41, u"second")
                          .Key(0xFD, 0xFFFF, 0xFFFF, u"bits")
                          .Trailer("anything after the last key")
                          .Build();
  ASSERT_EQ(Load(bytes, keyboard), "");
  ASSERT_EQ(keyboard.Keys.Count(), 4);
  const TVisualKeyboardKey& a = keyboard.Keys[0];
  EXPECT_EQ(a.Flags, 0);
  EXPECT_EQ(a.Shift, 0);
  EXPECT_EQ(a.VKey, 0x41);
  EXPECT_EQ(a.Text, u"a");
  EXPECT_FALSE(a.Bitmap);

  const TVisualKeyboardKey& withImage = keyboard.Keys[1];
  EXPECT_EQ(withImage.Flags, 0x02);
  EXPECT_EQ(withImage.Shift, 0x51);
  EXPECT_EQ(withImage.Text, u"\x00E1");
  ASSERT_TRUE(withImage.Bitmap);
  // The image is kept byte for byte as it was in the file, next to the facts read from its header.
  EXPECT_EQ(withImage.Bitmap->Bytes, image);
  EXPECT_EQ(withImage.Bitmap->Info.width, 16);
  EXPECT_EQ(withImage.Bitmap->Info.height, 12);
  EXPECT_EQ(withImage.Bitmap->Info.bitCount, 24);

  EXPECT_EQ(keyboard.Keys[2].Text, u"second");
  EXPECT_FALSE(keyboard.Keys[2].Bitmap);
  EXPECT_EQ(keyboard.Keys[3].Flags, 0xFD);
  EXPECT_EQ(keyboard.Keys[3].Shift, 0xFFFF);
  EXPECT_EQ(keyboard.Keys[3].VKey, 0xFFFF);
}

TEST(VisualKeyboardTest, ZeroOrNegativeKeyCountReadsNoKeys) {
  for (int32_t count : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(count);
    TVisualKeyboard keyboard;
    // The file does hold a key, so a count of -1 taken as the unsigned 4294967295 would load it
    // and be noticed.
    std::string bytes = ZvkWriter().Key(0, 0, 0x41, u"a").KeyCount(count).Build();
    EXPECT_EQ(Load(bytes, keyboard), "");
    EXPECT_EQ(keyboard.Keys.Count(), 0);
  }
}

// Whatever the cut, the load fails with the stream's error and keeps exactly the keys that
// were whole before it.
TEST(VisualKeyboardTest, FileCutAnywhereFailsWithReadErrorKeepingWholeKeys) {
  ZvkWriter writer;
  writer.AssociatedKeyboard("us")
      .Key(0, 0, 0x41, u"a")
      .Key(2, 1, 0x42, u"B", BitmapWriter(3, 2, 8).Build())
      .Key(2, 4, 0x43, u"c");
  const std::string full = writer.Build();
  // Stops one short of the full size, so at least one byte is missing in each round.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    TVisualKeyboard keyboard;
    std::string kind;
    ASSERT_EQ(Load(full.substr(0, cut), keyboard, &kind), "Stream read error");
    EXPECT_EQ(kind, "EReadError");
    int whole = 0;
    // The offset of key n + 1 is also the end of key n, so this counts the keys that end at or
    // before the cut. A cut exactly on a boundary keeps the key before it, yet the load still
    // fails because the key count promises more.
    while (whole < 3 && writer.KeyOffset(whole + 1) <= cut)
      ++whole;
    ASSERT_EQ(keyboard.Keys.Count(), whole);
  }
  // The uncut file loads, so the failures above come from the cuts alone.
  TVisualKeyboard keyboard;
  EXPECT_EQ(Load(full, keyboard), "");
  EXPECT_EQ(keyboard.Keys.Count(), 3);
}

TEST(VisualKeyboardTest, HugeCountsAreCheckedAgainstTheBytesLeft) {
  const std::string bitmap = BitmapWriter(2, 2, 24).Build();
  struct Case {
    const char* name;
    std::function<std::string()> build;
  } cases[] = {
      {"key count far beyond the file",
       [] { return ZvkWriter().Key(0, 0, 0x41, u"a").KeyCount(INT32_MAX).Build(); }},
      {"image size past the end",
       [&] {
         ZvkWriter w;
         w.Key(0, 0, 0x41, u"a").Key(0, 0, 0x42, u"b", bitmap);
         std::string bytes = w.Build();
         // The second key ends with its image, and the 32-bit image size sits in the 4 bytes
         // before it. The field's position is therefore the end of the keys less the image size
         // less 4.
         test::PutLe32(bytes, w.KeysEnd() - bitmap.size() - 4, 0xFFFFFFFF);
         return bytes;
       }},
      {"image size one past the end",
       [&] {
         ZvkWriter w;
         w.Key(0, 0, 0x41, u"a").Key(0, 0, 0x42, u"b", bitmap);
         std::string bytes = w.Build();
         // The smallest excess possible, which would catch a bounds check that is off by one.
         test::PutLe32(bytes, w.KeysEnd() - bitmap.size() - 4,
                       static_cast<uint32_t>(bitmap.size() + 1));
         return bytes;
       }},
      {"string count past the end",
       [] {
         ZvkWriter w;
         w.Key(0, 0, 0x41, u"a").Key(0, 0, 0x42, u"b");
         std::string bytes = w.Build();
         // The string's 16-bit count comes 5 bytes into a key, after one byte of flags, two of
         // shift state and two of key code.
         test::PutLe16(bytes, w.KeyOffset(1) + 5, 0xFFFF);
         return bytes;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVisualKeyboard keyboard;
    EXPECT_EQ(Load(c.build(), keyboard), "Stream read error");
    // The first key is whole in each case. The one with the impossible size must not be added half
    // read.
    EXPECT_EQ(keyboard.Keys.Count(), 1);
    EXPECT_EQ(keyboard.Keys[0].Text, u"a");
  }
}

TEST(VisualKeyboardTest, ImagesThatAreNotValidOrTooLargeAreRefused) {
  std::string cutPixels = BitmapWriter(8, 8, 24).Build();
  // A single missing byte is the least damage that still makes the pixels incomplete.
  cutPixels.resize(cutPixels.size() - 1);
  // The limit is 1024 on either side, so 1025 fails and 1024 x 1024 passes. A top-down bitmap has
  // a negative height, which must be measured by its absolute value. One bit per pixel keeps the
  // large images small.
  struct Case {
    const char* name;
    std::string image;
    bool valid;
  } cases[] = {
      {"not a bitmap", "PNG but not a bitmap at all", false},
      {"pixels cut short", cutPixels, false},
      {"1025 wide", BitmapWriter(1025, 1, 1).Build(), false},
      {"1025 high", BitmapWriter(1, 1025, 1).Build(), false},
      {"1025 high top-down", BitmapWriter(1, -1025, 1).Build(), false},
      {"1024 x 1024", BitmapWriter(1024, 1024, 1).Build(), true},
      {"core header", BitmapWriter(4, 4, 8).Core().Build(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVisualKeyboard keyboard;
    std::string kind;
    std::string bytes = ZvkWriter().Key(0, 0, 0x41, u"a").Key(0, 0, 0x42, u"b", c.image).Build();
    if (c.valid) {
      EXPECT_EQ(Load(bytes, keyboard), "");
      ASSERT_EQ(keyboard.Keys.Count(), 2);
      EXPECT_TRUE(keyboard.Keys[1].Bitmap);
    } else {
      EXPECT_EQ(Load(bytes, keyboard, &kind), "Bitmap image is not valid");
      EXPECT_EQ(kind, "EInvalidGraphic");
      // Only the sound key before the bad image is left.
      EXPECT_EQ(keyboard.Keys.Count(), 1);
    }
  }
}

TEST(VisualKeyboardTest, LoadFromFileReadsAWindowsPathOrNamesTheFileItCannotOpen) {
  // Comes first because the scratch folder for the files belongs to it.
  test::ScopedPlatform platform;
  const std::string host = platform.Scratch("us.zvk");
  test::WriteHostFile(host, ZvkWriter().AssociatedKeyboard("us").Key(0, 1, 0x41, u"A").Build());

  TVisualKeyboard keyboard;
  keyboard.LoadFromFile(WindowsPath(host));
  EXPECT_EQ(keyboard.Header.AssociatedKeyboard, "us");
  ASSERT_EQ(keyboard.Keys.Count(), 1);
  EXPECT_EQ(keyboard.Keys[0].Text, u"A");

  const std::string missing = WindowsPath(platform.Scratch("missing.zvk"));
  TVisualKeyboard other;
  try {
    other.LoadFromFile(missing);
    // Reached only if the load returned normally.
    FAIL() << "a missing file loaded";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + missing);
  }

  // The signature alone is valid, so the load runs out of bytes at the version and reports a read
  // error, not an unknown version.
  test::WriteHostFile(platform.Scratch("bad.zvk"), "ZVKF");
  EXPECT_THROW(other.LoadFromFile(WindowsPath(platform.Scratch("bad.zvk"))), EReadError);
}

// The table's names, short names, bits and plain modifier codes all describe the same state.
TEST(VisualKeyboardTest, LegalShiftStatesAgreeWithTheirNames) {
  struct Part {
    const char* shortName;
    int32_t bit;
    uint16_t vkey;  // 0 for a left or right modifier
  };
  const std::map<std::string, Part> parts = {
      {"Shift", {"S", 1, 0x10}},    {"Ctrl", {"C", 2, 0x11}},      {"Alt", {"A", 4, 0x12}},
      {"Left Ctrl", {"LC", 8, 0}},  {"Right Ctrl", {"RC", 16, 0}}, {"Left Alt", {"LA", 32, 0}},
      {"Right Alt", {"RA", 64, 0}},
  };
  // Fatal on purpose: the loops below index the table and a list of 24 values side by side.
  ASSERT_EQ(VKLegalShiftStates.size(), 24u);
  EXPECT_EQ(VKLegalShiftStates[0].Name, "Unshifted");
  EXPECT_EQ(VKLegalShiftStates[0].Shift, 0);
  EXPECT_EQ(VKLegalShiftStates[0].ShortName, "");
  std::map<int32_t, int> seen;
  // Row 0 is checked by hand above and skipped here, since "Unshifted" is not a modifier name and
  // the lookup would throw.
  for (size_t row = 1; row < VKLegalShiftStates.size(); ++row) {
    const TVKLegalShiftState& state = VKLegalShiftStates[row];
    SCOPED_TRACE(std::string(state.Name));
    std::string name(state.Name), shortName;
    int32_t bits = 0;
    std::array<uint16_t, 4> vkeys{};
    size_t n = 0;
    // Splits the name at each plus sign and adds up its parts. A name of Ctrl+Alt would give CA,
    // the bits 2 | 4 = 6 and the codes 0x11 and 0x12. After the last part `start` is one past the
    // length, which ends the loop.
    for (size_t start = 0; start <= name.size();) {
      size_t plus = name.find('+', start);
      if (plus == std::string::npos) plus = name.size();
      // at() throws for an unknown modifier name, so a misspelt entry fails the test instead of
      // counting as no bits.
      const Part& part = parts.at(name.substr(start, plus - start));
      shortName += part.shortName;
      bits |= part.bit;
      if (part.vkey) vkeys[n++] = part.vkey;
      start = plus + 1;
    }
    // The right side was built from the name alone, so a slip in either column of the table shows
    // up here.
    EXPECT_EQ(state.Shift, bits);
    EXPECT_EQ(state.ShortName, shortName);
    // A state with a left or right modifier carries no codes at all, not even Shift's.
    if (bits >= 8) vkeys = {};
    EXPECT_EQ(state.VKeys, vkeys);
    // The increment gives 1 the first time a state appears and 2 for a repeat.
    EXPECT_EQ(++seen[state.Shift], 1) << "shift state listed twice";
  }
  // The order in which the export walks the states.
  const int32_t order[] = {0, 1,  2,  4,  3,  5,  6,  7,  8,  16, 32, 64,
                           9, 17, 33, 65, 40, 72, 48, 80, 41, 73, 49, 81};
  for (size_t row = 0; row < VKLegalShiftStates.size(); ++row)
    EXPECT_EQ(VKLegalShiftStates[row].Shift, order[row]) << "row " << row;
}

}  // namespace
}  // namespace zt
