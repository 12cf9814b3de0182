/*
 * Checks how package descriptions are loaded, saved and compared with an unpacked archive. Most
 * tests build a description in the 5.0 layout, write it to an emulated machine, put its Windows
 * path in FileName and call LoadIni, then look at the resulting lists and options. FileName has to
 * be set before LoadIni, and SaveIni writes back to that same path, which is how two tests turn a
 * 5.0 file into a 6.0 one and load it again. Errors are expected as exceptions whose texts must
 * match exactly. The last test covers the redistributable's description, which refuses the 5.0
 * layout.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/package_inf_file.h"
#include "core/ztp_inf_file.h"
#include "platform/paths.h"
#include "tests/support/package_writer.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using test::LegacyPackageInfWriter;
using test::PackageInfWriter;

// Expected alike for a 5.0 body, an empty file and a missing one, so the message does not tell
// these three cases apart.
const char kRedist[] =
    "The redistributable installer has been created with the incorrect version of Zentyp.";

class PackageLegacyTest : public ::testing::Test {
 protected:
  // Writes through the host path but returns the Windows form of the same path, which is what
  // FileName takes. Several loops call this again with the same name, so each round must see only
  // its own text.
  std::string Put(const std::string& text, const std::string& name = "ztp.inf") {
    test::WriteHostFile(machine_.Scratch(name), text);
    return WindowsPath(machine_.Scratch(name));
  }

  // GoogleTest builds a new fixture for each test, so every test gets its own machine and scratch
  // folder.
  test::ScopedPlatform machine_;
};

TEST_F(PackageLegacyTest, Reads50Descriptions) {
  TZTPInfFile package;
  package.FileName = Put(LegacyPackageInfWriter()
                             .InstallFile("Greek.ztx", "Greek keyboard")
                             .InstallFile("readme.htm", "")
                             .Font("Greek.TTF", "Greek font")
                             .PackageInfo("Name", "Greek")
                             .PackageInfo("Author", "Ann", "mailto:ann@example.org")
                             .Line("PackageInfo", "Copyright=(c) Ann, 2001")
                             .Line("PackageInfo", "name=\"Greek, again\"")
                             .StartMenu("help.htm", "1,Help")
                             .StartMenu("zentyp.exe", "x, \"Run, now\"")
                             .StartMenu("lonely.exe", "nothing")
                             .Install("StartMenuUninstall", "True")
                             .Install("StartMenuPath", "Keyboards\\Greek")
                             .Install("CreateStartMenu", "TRUE")
                             .Install("ReadmeFile", "README.HTM")
                             .Install("ExecuteProgram", "setup.exe")
                             .Build());
  package.LoadIni();

  // Fonts follow the install files in one list: two InstallFile lines and one Font line give the
  // indices 0, 1 and 2.
  ASSERT_EQ(package.Files().Count(), 3);
  EXPECT_EQ(package.Files()[0]->FileType(), ftZentypFile);
  EXPECT_EQ(package.Files()[0]->Description(), "Greek keyboard");
  // An empty description is replaced by the file name while loading. The save test below depends
  // on this, as it expects the name to be written in both places.
  EXPECT_EQ(package.Files()[1]->Description(), "readme.htm");
  EXPECT_EQ(package.Files()[2]->FileName(), "Greek.TTF");
  EXPECT_EQ(package.Files()[2]->FileType(), ftFont);
  for (const auto& file : package.Files())
    EXPECT_EQ(file->CopyLocation, 0);

  // "name" comes twice without regard to case: the profile functions give both keys the first
  // one's value, and the entry of that name is reused.
  ASSERT_EQ(package.Info().Count(), 3);
  // Four lines give three entries. The second "name" line puts "Greek" into entry 0 once more, so
  // "Greek, again" appears nowhere.
  EXPECT_EQ(package.Info()[0]->Name(), "Name");
  EXPECT_EQ(package.Info()[0]->Description(), "Greek");
  EXPECT_EQ(package.Info()[0]->URL(), "");
  EXPECT_EQ(package.Info()[1]->Description(), "Ann");
  EXPECT_EQ(package.Info()[1]->URL(), "mailto:ann@example.org");
  EXPECT_EQ(package.Info()[1]->InfoType(), 3);
  // The comma of an unquoted value stays in the description; splitting there would have left only
  // "(c) Ann".
  EXPECT_EQ(package.Info()[2]->Description(), "(c) Ann, 2001");

  const TPackageStartMenuEntryList& entries = package.StartMenu().Entries();
  ASSERT_EQ(entries.Count(), 3);
  EXPECT_EQ(entries[0]->Prog, "help.htm");
  // The name is what follows the first comma, so "1,Help" gives "Help" and the part before it is
  // not used as the name.
  EXPECT_EQ(entries[0]->Name, "Help");
  // Quotes protect a comma inside the name: the value splits after x, and "Run, now" stays whole
  // with its quotes removed.
  EXPECT_EQ(entries[1]->Name, "Run, now");
  // A value without a comma still makes an entry, only with an empty name. Such an entry can be
  // loaded but not saved, as a later test shows.
  EXPECT_EQ(entries[2]->Name, "");
  EXPECT_EQ(entries[2]->Params, "");
  EXPECT_TRUE(package.StartMenu().AddUninstallEntry);
  EXPECT_TRUE(package.StartMenu().Create);
  EXPECT_EQ(package.StartMenu().Path, "Keyboards\\Greek");
  // The file is found without regard to case, README.HTM for readme.htm, and the option points at
  // the object in the file list itself. It is therefore valid only as long as that list keeps the
  // object.
  EXPECT_EQ(package.Options().ReadmeFile(), package.Files()[1]);
  // Unlike the readme, the program is kept as plain text: setup.exe is not among the listed files
  // and is accepted all the same.
  EXPECT_EQ(package.Options().ExecuteProgram(), "setup.exe");
  // The object carries the new version straight after loading a 5.0 file, so a later save writes
  // the 6.0 layout.
  EXPECT_EQ(package.Options().FileVersion(), "6.0");
  EXPECT_EQ(package.Options().GraphicFile(), nullptr);
  // The description names no buttons, yet three are present after loading.
  EXPECT_EQ(package.Options().Buttons().Count(), 3);
}

TEST_F(PackageLegacyTest, InstallFlagsAreTrueOnlyForTheWordTrue) {
  // The whole value must be the word, in either case: "true!" fails because of the extra
  // character, and "1" and "yes" are not taken as other spellings of it.
  for (auto [value, expected] :
       {std::pair{"true", true}, std::pair{"TRUE", true}, std::pair{"1", false},
        std::pair{"yes", false}, std::pair{"true!", false}, std::pair{"", false}}) {
    // A new object for each value keeps a flag set by one round from showing up in the next.
    TZTPInfFile package;
    package.FileName = Put(LegacyPackageInfWriter()
                               .Install("CreateStartMenu", value)
                               .Install("StartMenuUninstall", value)
                               .Build());
    package.LoadIni();
    EXPECT_EQ(package.StartMenu().Create, expected) << value;
    EXPECT_EQ(package.StartMenu().AddUninstallEntry, expected) << value;
  }
}

TEST_F(PackageLegacyTest, ABrokenStartMenuValueRaisesTheTokenMessages) {
  // In the first value the quote is never closed, so the comma belongs to the quoted text. In the
  // second the quote is closed, but a space stands where only a comma or the end may follow.
  struct {
    const char* value;
    const char* message;
  } cases[] = {
      {"\"x, Caption", "CommaToken: Unmatched opening quote in input text"},
      {"\"x\" ,Caption", "CommaToken: Expected but did not find comma or EOL after closing quote"},
  };
  for (const auto& c : cases) {
    TZTPInfFile package;
    package.FileName =
        Put(LegacyPackageInfWriter().InstallFile("a.ztx", "A").StartMenu("p.exe", c.value).Build());
    try {
      package.LoadIni();
      // Reached only if LoadIni did not throw. ADD_FAILURE records this without leaving the test,
      // so the remaining value is still tried.
      ADD_FAILURE() << c.value;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // What came before stays; callers discard the object.
    EXPECT_EQ(package.Files().Count(), 1);
  }
}

TEST_F(PackageLegacyTest, AMissingOrEmptyDescriptionIsAnEmptyPackage) {
  // The empty string makes a file of length zero; the null pointer stands for a path at which no
  // file was written. Neither may raise an exception.
  const char* texts[] = {"", nullptr};
  for (const char* text : texts) {
    TZTPInfFile package;
    package.FileName = text ? Put(text) : WindowsPath(machine_.Scratch("none\\ztp.inf"));
    package.LoadIni();
    EXPECT_EQ(package.Files().Count(), 0);
    EXPECT_EQ(package.Info().Count(), 0);
    EXPECT_EQ(package.Options().Buttons().Count(), 3);
  }
}

TEST_F(PackageLegacyTest, A50DescriptionSavedAgainIsA60One) {
  TZTPInfFile old;
  old.FileName = Put(LegacyPackageInfWriter()
                         .InstallFile("Greek.ztx", "Greek keyboard")
                         .Font("greek.ttf", "")
                         .PackageInfo("name", "Greek")
                         .StartMenu("help.htm", "x,Help")
                         .Install("ReadmeFile", "greek.ttf")
                         .Build());
  old.LoadIni();
  // FileName is unchanged, so this replaces the 5.0 file that was just loaded, and the text read
  // next is the saved one.
  old.SaveIni();

  std::string text = test::ReadHostFile(machine_.Scratch("ztp.inf"));
  EXPECT_NE(text.find("[Package]\r\nVersion=6.0\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Buttons]\r\nCount=3\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Files]\r\n0=\"Greek keyboard\",\"Greek.ztx\",0\r\n"
                      "1=\"greek.ttf\",\"greek.ttf\",0\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("InstallFiles"), std::string::npos);

  TZTPInfFile again;
  again.FileName = old.FileName;
  again.LoadIni();
  ASSERT_EQ(again.Files().Count(), 2);
  // The readme must resolve to an entry of the newly loaded list, not merely to an equal name;
  // greek.ttf is at index 1 because the font came after the install file.
  EXPECT_EQ(again.Options().ReadmeFile(), again.Files()[1]);
  EXPECT_EQ(again.Info().Desc("name"), "Greek");
  EXPECT_EQ(again.Info().Count(), 1);
  ASSERT_EQ(again.StartMenu().Entries().Count(), 1);
  EXPECT_EQ(again.StartMenu().Entries()[0]->Name, "Help");
  EXPECT_EQ(again.StartMenu().Entries()[0]->Prog, "help.htm");
}

// A 5.0 description loads with names that cannot stand as keys of the 6.0 layout: they are
// left out of the saved file, and the rest is written.
TEST_F(PackageLegacyTest, EntriesThatCannotBeKeysAreLeftOutOfTheSavedFile) {
  TZTPInfFile old;
  old.FileName = Put(LegacyPackageInfWriter()
                         .InstallFile("Greek.ztx", "Greek keyboard")
                         .PackageInfo("name", "Greek")
                         .StartMenu("nocomma.htm", "x")
                         .StartMenu("equals.htm", "x,a=b")
                         .StartMenu("bracket.htm", "x,[Help]")
                         .StartMenu("semicolon.htm", "x,;Help")
                         .StartMenu("help.htm", "x,Help")
                         .Build());
  old.LoadIni();
  // All five load, with the names "", "a=b", "[Help]", ";Help" and "Help". In an INI file the
  // second would be cut at its equals sign, the third looks like a section and the fourth like a
  // comment, so only the last can serve as a key.
  ASSERT_EQ(old.StartMenu().Entries().Count(), 5);
  // The same limit holds for the package information, so an entry with such a name is added by
  // hand before saving.
  old.Info().SetDesc("a=b", "x");
  old.SaveIni();

  TZTPInfFile again;
  again.FileName = old.FileName;
  again.LoadIni();
  EXPECT_EQ(again.Files().Count(), 1);
  EXPECT_EQ(again.Info().Desc("name"), "Greek");
  EXPECT_EQ(again.Info().Count(), 1);
  ASSERT_EQ(again.StartMenu().Entries().Count(), 1);
  EXPECT_EQ(again.StartMenu().Entries()[0]->Name, "Help");
  EXPECT_EQ(again.StartMenu().Entries()[0]->Prog, "help.htm");
}

TEST_F(PackageLegacyTest, CheckFilesReportsTheFirstListedFileNotInTheArchive) {
  std::string dir = WindowsPath(machine_.Scratch("unpacked")) + "\\";
  for (const char* name : {"a.ztx", "b.ttf", "sub/c.txt", "x.txt"})
    test::WriteHostFile(machine_.Scratch(std::string("unpacked/") + name), "x");
  // Builds a package that lists the given names and returns the error text, or "" if every file
  // was found. Only EZTPInfFile is caught, so an exception of another type fails the test.
  auto check = [&](std::initializer_list<const char*> names) -> std::string {
    TZTPInfFile package;
    for (const char* name : names) {
      // The entry is given a pointer to its package and then moved into that package's list, which
      // owns it from there on.
      auto file = std::make_unique<TPackageSubFile>(&package);
      file->SetFileName(name);
      package.Files().Add(std::move(file));
    }
    try {
      package.CheckFiles(dir);
      return "";
    } catch (const EZTPInfFile& e) {
      return e.Message();
    }
  };
  EXPECT_EQ(check({"a.ztx", "b.ttf"}), "");
  // Two files are missing, and the check stops at the first in list order, so gone2.txt is never
  // mentioned.
  EXPECT_EQ(check({"a.ztx", "gone1.txt", "gone2.txt"}),
            "The file 'gone1.txt' does not exist in the archive.");
  // The file system decides about case: the host's is case-sensitive, but the emulated
  // machine finds an existing name without regard to case, as Windows does.
  EXPECT_EQ(check({"A.ZTX"}), "");
  // The archive is unpacked flat: a name with a folder, a drive or ".." is not a member, even
  // where such a file exists.
  for (const char* name : {"sub\\c.txt", "sub/c.txt", "..\\unpacked\\x.txt", "C:x.txt", ".."})
    EXPECT_EQ(check({name}), std::string("The file '") + name + "' does not exist in the archive.");
  // An empty name joined to the folder would give the folder itself, which exists, so it has to be
  // refused as a name.
  EXPECT_EQ(check({""}), "The file '' does not exist in the archive.");
}

TEST_F(PackageLegacyTest, TheRedistributableDescriptionTakesOnlyThe60Layout) {
  // These are labels for the cases, not file contents: "legacy" gives a 5.0 body, "empty" a file
  // without text and null a path without a file.
  const char* texts[] = {"legacy", "empty", nullptr};
  for (const char* text : texts) {
    TZTRedistInfFile redist;
    std::string body = text && std::string(text) == "legacy"
                           ? LegacyPackageInfWriter().InstallFile("a.ztp", "A").Build()
                           : "";
    redist.FileName =
        text ? Put(body, "ztredist.inf") : WindowsPath(machine_.Scratch("no\\ztredist.inf"));
    try {
      redist.LoadIni();
      ADD_FAILURE() << (text ? text : "missing");
    } catch (const EPackageInfo&) {
      // The handler for the more specific class has to come first, or the one for Exception would
      // take it too and the difference would go unnoticed.
      ADD_FAILURE() << "not the base class";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), kRedist);
    }
  }

  TZTRedistInfFile redist;
  redist.FileName = Put(PackageInfWriter()
                            .Package("ReadMeFile", "readme.htm")
                            .File("Read me", "readme.htm", 1)
                            .File("Greek", "greek.ztp", 0)
                            .File("Add-in", "tool.zta", 0)
                            .Build(),
                        "ztredist.inf");
  redist.LoadIni();
  ASSERT_EQ(redist.Files().Count(), 3);
  EXPECT_EQ(redist.Options().ReadmeFile(), redist.Files()[0]);
  EXPECT_EQ(redist.Files()[0]->CopyLocation, 1);
  // The description gives only text, name and copy location, so the types come from the extensions
  // .ztp and .zta.
  EXPECT_EQ(redist.Files()[1]->FileType(), ftPackageFile);
  EXPECT_EQ(redist.Files()[2]->FileType(), ftAddinFile);
}

}  // namespace
}  // namespace zt
