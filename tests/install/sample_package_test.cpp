// The sample package in the repository is what the fixture writers make (make_sample
// remakes it), entry by entry.
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/unzip.h"
#include "tests/support/sample_package.h"
#include "tests/support/scoped_platform.h"
#include "viskbd/model/visual_keyboard.h"

namespace zt {
namespace {

// Every entry's name and bytes, unpacked.
std::vector<std::pair<std::string, std::string>> Entries(test::ScopedPlatform& machine,
                                                         const std::string& hostFile,
                                                         const std::string& folder) {
  TVCLUnZip unzip;
  unzip.ZipName = WindowsPath(hostFile);
  unzip.DestDir = WindowsPath(machine.Scratch(folder));
  // Puts a file in the destination folder before anything is unpacked. It does not reach the
  // result, which is built from the archive's directory and not from the folder's contents.
  test::WriteHostFile(machine.Scratch(folder + "/.keep"), "");
  unzip.ReadArchiveDirectory();
  unzip.DoAll = true;
  // Extracting fewer files than the archive lists fails here, before their contents are compared.
  EXPECT_EQ(unzip.ExtractAll(), unzip.EntryCount());
  std::vector<std::pair<std::string, std::string>> entries;
  // Keeps the archive's order, so comparing two results also compares the order of their entries.
  for (int i = 0; i < unzip.EntryCount(); ++i)
    entries.emplace_back(
        unzip.EntryFileName(i),
        test::ReadHostFile(machine.Scratch(folder + "/" + unzip.EntryFileName(i))));
  return entries;
}

TEST(SamplePackage, TheFileInTheRepositoryHoldsTheWritersEntries) {
  test::ScopedPlatform machine;
  test::WriteHostFile(machine.Scratch("made.ztp"), test::SamplePackage());
  const auto made = Entries(machine, machine.Scratch("made.ztp"), "made");
  // Without this, two archives that both failed to open could compare as equal empty lists.
  EXPECT_EQ(made.size(), 5u);
  // Unpacks into a folder of its own, so files left from the first archive cannot stand in for
  // missing ones.
  EXPECT_EQ(Entries(machine, ZT_SOURCE_DIR "/samples/zentyp-sample.ztp", "repo"), made)
      << "remake it with build-test/tests/make_sample samples/zentyp-sample.ztp";
}

// The Greek keyboard types only in Unicode programs: its visual keyboard shows each letter
// key's Greek character in the Unicode set, unshifted and with Shift, and asks for the
// underlying layout's characters too, so that no key is blank in an ANSI program.
TEST(SamplePackage, TheGreekVisualKeyboardShowsEveryLetterKeyWithAndWithoutShift) {
  test::ScopedPlatform machine;
  Entries(machine, ZT_SOURCE_DIR "/samples/zentyp-sample.ztp", "repo");
  TVisualKeyboard vk;
  vk.LoadFromFile(WindowsPath(machine.Scratch("repo/samplegreek.zvk")));
  EXPECT_EQ(vk.Header.AssociatedKeyboard, "samplegreek");
  EXPECT_EQ(vk.Header.Flags, 0x02);
  auto text = [&](char key, uint16_t shift) {
    for (const auto& k : vk.Keys)
      if (k->VKey == key && k->Shift == shift && (k->Flags & 0x02)) return k->Text;
    return std::u16string();
  };
  for (char key = 'A'; key <= 'Z'; ++key) {
    SCOPED_TRACE(std::string(1, key));
    EXPECT_FALSE(text(key, 0).empty());
    EXPECT_FALSE(text(key, 1).empty());
  }
  struct Key {
    char key;
    std::u16string unshifted, shifted;
  } keys[] = {{'A', u"\u03b1", u"\u0391"},
              {'C', u"\u03c8", u"\u03a8"},
              {'Q', u";", u":"},
              {'U', u"\u03b8", u"\u0398"},
              {'W', u"\u03c2", u"\u03a3"}};
  for (const Key& k : keys) {
    EXPECT_EQ(text(k.key, 0), k.unshifted) << k.key;
    EXPECT_EQ(text(k.key, 1), k.shifted) << k.key;
  }
}

}  // namespace
}  // namespace zt
