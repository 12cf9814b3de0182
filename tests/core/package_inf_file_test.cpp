/*
 * Tests the reading and writing of a package's description file, from the splitting of one
 * comma-separated value up to whole packages. Loading tests put text in a scratch folder, point a
 * TZTPInfFile at it through FileName and call LoadIni; saving tests fill a package, call SaveIni
 * and then look at the text or load it into a second package. FileName has to be set before either
 * call, since neither takes a path. Dump turns a package into text so that two can be compared in
 * one step.
 */
#include "core/package_inf_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/ztp_inf_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/package_writer.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using test::IniTextWriter;
using test::PackageButtonFields;
using test::PackageInfWriter;

const char kUnmatched[] = "CommaToken: Unmatched opening quote in input text";
const char kNoComma[] = "CommaToken: Expected but did not find comma or EOL after closing quote";

// Every field of the model in one text, so that two packages compare as a whole.
std::string Dump(const TPackage& p) {
  std::ostringstream s;
  // A reference is shown by its file's name, not its address, so packages with separate file
  // objects can compare equal; a null one becomes "-".
  auto name = [](const TPackageSubFile* f) { return f ? f->FileName() : std::string("-"); };
  s << "version=" << p.Options().FileVersion() << " exec=" << p.Options().ExecuteProgram()
    << " readme=" << name(p.Options().ReadmeFile())
    << " graphic=" << name(p.Options().GraphicFile()) << "\n";
  // The byte-sized values here and below go through int{}, since a stream would print a uint8_t as
  // a character.
  for (const auto& b : p.Options().Buttons())
    s << "button " << int{b->ButtonType()} << " '" << b->Caption << "' " << b->URL << " " << b->Left
      << "," << b->Top << " " << b->Width << "x" << b->Height << " " << name(b->StandardImage())
      << " " << name(b->HoverImage()) << " " << name(b->DownImage()) << "\n";
  s << "menu '" << p.StartMenu().Path << "' " << p.StartMenu().Create << " "
    << p.StartMenu().AddUninstallEntry << "\n";
  for (const auto& e : p.StartMenu().Entries())
    s << "entry '" << e->Name << "' '" << e->Prog << "' '" << e->Params << "'\n";
  for (const auto& i : p.Info())
    s << "info '" << i->Name() << "' " << int{i->InfoType()} << " '" << i->Description() << "' '"
      << i->URL() << "'\n";
  for (const auto& f : p.Files())
    s << "file '" << f->FileName() << "' " << int{f->FileType()} << " '" << f->Description() << "' "
      << int{f->CopyLocation} << "\n";
  return s.str();
}

class PackageInfFileTest : public ::testing::Test {
 protected:
  // A description file in the scratch folder; its Windows path.
  std::string Put(const std::string& text, const std::string& name = "ztp.inf") {
    test::WriteHostFile(machine_.Scratch(name), text);
    return Path(name);
  }
  std::string Path(const std::string& name = "ztp.inf") {
    return WindowsPath(machine_.Scratch(name));
  }
  std::string Read(const std::string& name = "ztp.inf") {
    return test::ReadHostFile(machine_.Scratch(name));
  }
  // An exception from LoadIni leaves through here and fails the test, so this helper suits text
  // that is expected to load.
  std::unique_ptr<TZTPInfFile> Load(const std::string& text) {
    auto package = std::make_unique<TZTPInfFile>();
    package->FileName = Put(text);
    package->LoadIni();
    return package;
  }

  test::ScopedPlatform machine_;
};

// CommaToken cuts the first field off its argument and leaves the rest there, so calls on one
// string walk through the fields. With "a,b",c the first call returns a,b and leaves c, which the
// second returns. Blanks and control characters are trimmed even inside the quotes, but a blank
// between a closing quote and its comma is an error.
TEST(CommaToken, CutsQuotedAndPlainFields) {
  struct {
    const char* text;
    // Results of the successive successful calls. A trailing comma adds no token here: once "a",
    // has been cut, the text is already empty.
    std::vector<std::string> tokens;
    const char* error;  // raised by the call after the tokens
  } cases[] = {
      {R"("a","b")", {"a", "b"}, nullptr},
      {" \t\r\n\"a\",  \"b\"", {"a", "b"}, nullptr},
      {R"("a,b",c)", {"a,b", "c"}, nullptr},
      {"a, b ,c", {"a", "b", "c"}, nullptr},
      {",b", {"", "b"}, nullptr},
      {R"("  x  ")", {"x"}, nullptr},
      {"\"\x01x\x1f\"", {"x"}, nullptr},
      {R"("",,"")", {"", "", ""}, nullptr},
      {R"("a",)", {"a"}, nullptr},
      {"", {}, nullptr},
      {"unquoted, \"quoted\"", {"unquoted", "quoted"}, nullptr},
      {R"("abc)", {}, kUnmatched},
      {R"("a",")", {"a"}, kUnmatched},
      {R"("a" ,"b")", {}, kNoComma},
      {R"("a"x)", {}, kNoComma},
      {R"("a""b")", {}, kNoComma},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    for (const std::string& token : c.tokens)
      EXPECT_EQ(CommaToken(text), token) << c.text;
    if (c.error) {
      try {
        CommaToken(text);
        ADD_FAILURE() << c.text;
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), c.error) << c.text;
      }
    } else {
      // An exhausted text gives empty tokens without an error, so a caller cannot tell a missing
      // last field from an empty one.
      EXPECT_EQ(text, "") << c.text;
      EXPECT_EQ(CommaToken(text), "") << c.text;
    }
  }
}

// Fills the model with values that could upset the format: commas in descriptions and names, an
// equals sign in a URL, a negative position, a byte at 255 and text outside ASCII.
TEST_F(PackageInfFileTest, SavingAndLoadingKeepsAFullyPopulatedPackage) {
  TZTPInfFile package;
  package.FileName = Path();
  auto addFile = [&](const std::string& name, const std::string& description, uint8_t copy) {
    auto file = std::make_unique<TPackageSubFile>(&package);
    file->SetFileName(name);
    file->SetDescription(description);
    file->CopyLocation = copy;
    return package.Files().Add(std::move(file));
  };
  TPackageSubFile* readme = addFile("readme.htm", "Read me, please", 0);
  TPackageSubFile* graphic = addFile("welcome.bmp", "Welcome", 1);
  TPackageSubFile* up = addFile("up.bmp", "", 255);
  addFile("Greek.ztx", "Greek keyboard", 7);
  addFile("greek.ttf", "Font, with comma", 0);
  package.Options().SetExecuteProgram("C:\\Tools\\after install.exe");
  package.Options().SetReadmeFile(readme);
  package.Options().SetGraphicFile(graphic);
  TPackageImageButtonList& buttons = package.Options().Buttons();
  buttons[0]->Caption = "Go";
  buttons[0]->Left = -5;
  buttons[0]->Top = 300;
  buttons[0]->SetStandardImage(up);
  buttons[0]->SetHoverImage(graphic);
  buttons[0]->SetDownImage(up);
  buttons[1]->URL = "unused";
  auto custom = std::make_unique<TPackageImageButton>(&package);
  custom->SetButtonType(3);
  custom->Caption = "Visit us";
  custom->URL = "http://example.org/kbd?a=1,b=2";
  custom->Left = 17;
  custom->SetHoverImage(up);
  buttons.Add(std::move(custom));
  package.StartMenu().Path = "Keyboards\\Greek";
  package.StartMenu().Create = true;
  package.StartMenu().AddUninstallEntry = true;
  for (auto [name, prog, params] : {std::tuple{"Help", "help.htm", ""},
                                    std::tuple{"Keyboard, big", "zentyp.exe", "-k greek,x"}}) {
    auto entry = std::make_unique<TPackageStartMenuEntry>(&package);
    entry->Name = name;
    entry->Prog = prog;
    entry->Params = params;
    package.StartMenu().Entries().Add(std::move(entry));
  }
  package.Info().SetDesc("Name", "Greek");
  package.Info().SetDesc("version", "1.2");
  package.Info().SetDesc("copyright", "(c) 2024, Ann");
  package.Info().SetDesc("Author", "Ann");
  package.Info().SetURL("Author", "mailto:ann@example.org");
  package.Info().SetURL("website", "http://example.org/");
  package.Info().SetDesc("Other", "Ελληνικά");
  package.SaveIni();

  TZTPInfFile loaded;
  loaded.FileName = package.FileName;
  loaded.LoadIni();
  // Only the sizes differ: the pictures are not where the names lead, so each button measures
  // 64 x 24 after loading.
  for (const auto& b : buttons) {
    b->Width = 64;
    b->Height = 24;
  }
  EXPECT_EQ(Dump(loaded), Dump(package));
  // Dump compares names; this checks that the reference leads to the loaded package's own file
  // object.
  EXPECT_EQ(loaded.Options().ReadmeFile(), loaded.Files()[0]);
}

// Pins the exact text, including section order and CRLF line ends. Empty strings such as
// ExecuteProgram still get a line, while unset references do not: there is no GraphicFile line and
// no image line for the buttons. The three button sections come from the defaults of a new
// package.
TEST_F(PackageInfFileTest, WritesTheLayoutInTheProductsOrder) {
  TZTPInfFile package;
  package.FileName = Path();
  auto file = std::make_unique<TPackageSubFile>(&package);
  file->SetFileName("readme.txt");
  file->SetDescription("Read me");
  package.Options().SetReadmeFile(package.Files().Add(std::move(file)));
  package.Info().SetDesc("name", "Kbd");
  package.SaveIni();
  EXPECT_EQ(Read(),
            "[Package]\r\nVersion=6.0\r\nExecuteProgram=\r\nReadMeFile=readme.txt\r\n"
            "[Buttons]\r\nCount=3\r\n"
            "[Button-0]\r\nButtonType=install\r\nCaption=&Install\r\nURL=\r\nLeft=0\r\nTop=0\r\n"
            "[Button-1]\r\nButtonType=cancel\r\nCaption=Cancel\r\nURL=\r\nLeft=0\r\nTop=0\r\n"
            "[Button-2]\r\nButtonType=about\r\nCaption=&About...\r\nURL=\r\nLeft=0\r\nTop=0\r\n"
            "[StartMenu]\r\nPath=\r\nCreate=0\r\nAddUninstallEntry=0\r\n"
            "[Info]\r\nname=\"Kbd\",\"\"\r\n"
            "[Files]\r\n0=\"Read me\",\"readme.txt\",0\r\n");
}

// The whole text has to be a number, apart from leading blanks: 12abc gives 0, not 12, and so does
// 99999999999, which is beyond 32 bits. A $, 0x or X prefix makes it hexadecimal, so $1F is 1 * 16
// + 15 = 31.
TEST_F(PackageInfFileTest, ReadsTheNumberForms) {
  struct {
    const char* text;
    int32_t value;
    // The same number kept in one byte: -3 becomes 256 - 3 = 253 and 300 becomes 300 - 256 = 44.
    uint8_t copyLocation;
  } cases[] = {
      {"12", 12, 12},   {"  12", 12, 12},      {"-3", -3, 253},  {"+7", 7, 7},  {"$1F", 31, 31},
      {"0x1f", 31, 31}, {"X10", 16, 16},       {"300", 300, 44}, {"abc", 0, 0}, {"", 0, 0},
      {"12abc", 0, 0},  {"99999999999", 0, 0}, {"0x", 0, 0},     {"1.5", 0, 0},
  };
  for (const auto& c : cases) {
    std::string v = c.text;
    auto package = Load(IniTextWriter()
                            .Line("Package", "Version=6.0")
                            .Line("Buttons", "Count=1")
                            .Line("Button-0", "ButtonType=custom")
                            .Line("Button-0", "Left=" + v)
                            .Line("Button-0", "Top=" + v)
                            .Line("StartMenu", "Create=" + v)
                            .Line("StartMenu", "AddUninstallEntry=" + v)
                            .Line("Files", "0=\"d\",\"f.txt\"," + v)
                            .Build());
    // Buttons from the text come before the defaults that are added for the missing types, so the
    // custom one is at 0.
    const TPackageImageButton& custom = *package->Options().Buttons()[0];
    EXPECT_EQ(custom.Left, c.value) << v;
    EXPECT_EQ(custom.Top, c.value) << v;
    // A value other than zero counts as true, -3 included, while text that fails to parse gives
    // false.
    EXPECT_EQ(package->StartMenu().Create, c.value != 0) << v;
    EXPECT_EQ(package->StartMenu().AddUninstallEntry, c.value != 0) << v;
    EXPECT_EQ(package->Files()[0]->CopyLocation, c.copyLocation) << v;
  }
}

TEST_F(PackageInfFileTest, LoaderCases) {
  const std::string version = "[Package]\r\nVersion=6.0\r\n";
  struct Case {
    const char* what;
    std::string text;
    // Null means that LoadIni must succeed; otherwise the exception has to carry exactly this
    // message.
    const char* error;
    // Also called after a failed load, which can leave parts already read in the package. In the
    // version 5.0 case it finds one file, so the version is judged after the files have been read.
    std::function<void(const TZTPInfFile&)> check;
  } cases[] = {
      {"only the version", version, nullptr,
       [](const TZTPInfFile& p) {
         // Dump includes the button sizes, so this also shows that the default buttons stay at 0 x
         // 0 when the text has no [Buttons] section.
         TZTPInfFile fresh;
         EXPECT_EQ(Dump(p), Dump(fresh));
       }},
      {"the version key in lower case", "[package]\r\nversion=6.0\r\n", nullptr,
       [](const TZTPInfFile& p) { EXPECT_EQ(p.Options().Buttons().Count(), 3); }},
      {"version 5.0, after the other parts",
       PackageInfWriter().Version("5.0").File("d", "a.ztx").Build(),
       "The package file is version 5.0.  This version can only read version 6.0 files.",
       [](const TZTPInfFile& p) { EXPECT_EQ(p.Files().Count(), 1); }},
      {"an empty version", "[Package]\r\nVersion=\r\n",
       "The package file is version .  This version can only read version 6.0 files.", nullptr},
      {"info with an empty URL", PackageInfWriter().Info("name", "Kbd", "").Build(), nullptr,
       [](const TZTPInfFile& p) {
         ASSERT_EQ(p.Info().Count(), 1);
         EXPECT_EQ(p.Info()[0]->Description(), "Kbd");
         EXPECT_EQ(p.Info()[0]->URL(), "");
         EXPECT_EQ(p.Info()[0]->InfoType(), 0);
       }},
      {"an unquoted info value", version + "[Info]\r\nauthor=Ann, Bob, Carl\r\n", nullptr,
       [](const TZTPInfFile& p) {
         // A value without quotes is one description, commas included, and leaves the URL empty.
         EXPECT_EQ(p.Info().Desc("author"), "Ann, Bob, Carl");
         EXPECT_EQ(p.Info()[0]->URL(), "");
       }},
      {"an info value quoted only at its start", version + "[Info]\r\nname=\"Kbd\",url\r\n",
       kNoComma, nullptr},
      {"blanks inside the quotes", PackageInfWriter().Info("name", " K ", " u ").Build(), nullptr,
       [](const TZTPInfFile& p) {
         EXPECT_EQ(p.Info()[0]->Description(), "K");
         EXPECT_EQ(p.Info()[0]->URL(), "u");
       }},
      {"a keyboard file", PackageInfWriter().File("Kbd", "Greek.ztx", 0).Build(), nullptr,
       [](const TZTPInfFile& p) {
         ASSERT_EQ(p.Files().Count(), 1);
         // The line carries no type; it comes from the .ztx ending.
         EXPECT_EQ(p.Files()[0]->FileType(), ftZentypFile);
         EXPECT_EQ(p.Files()[0]->Description(), "Kbd");
         EXPECT_EQ(p.Files()[0]->CopyLocation, 0);
       }},
      {"a file line without its copy location", version + "[Files]\r\n0=\"Kbd\",\"Greek.ztx\"\r\n",
       kUnmatched, nullptr},
      {"a file line ending in a comma", version + "[Files]\r\n0=\"Kbd\",\"Greek.ztx\",\r\n",
       nullptr,
       [](const TZTPInfFile& p) {
         // The final comma leaves an empty third field, which reads as 0. The case before this
         // one, the same line without that comma, is an error and not a default.
         ASSERT_EQ(p.Files().Count(), 1);
         EXPECT_EQ(p.Files()[0]->FileName(), "Greek.ztx");
         EXPECT_EQ(p.Files()[0]->CopyLocation, 0);
       }},
      {"file keys are not read by name",
       version + "[Files]\r\nzz=\"a\",\"a.txt\",1\r\n5=\"b\",\"b.ttf\",2\r\n", nullptr,
       [](const TZTPInfFile& p) {
         // Files are taken in the order of their lines: zz comes first, and the key 5 has no
         // bearing on the index of b.ttf.
         ASSERT_EQ(p.Files().Count(), 2);
         EXPECT_EQ(p.Files()[1]->FileType(), ftFont);
       }},
      {"two install buttons",
       PackageInfWriter()
           .Button({.type = "install", .caption = "First", .left = 1})
           .Button({.type = "INSTALL", .caption = "Second", .url = "u", .left = 2, .top = 3})
           .Build(),
       nullptr,
       [](const TZTPInfFile& p) {
         const TPackageImageButtonList& b = p.Options().Buttons();
         // The type is matched without regard to case, and a repeated standard button overwrites
         // the first instead of adding one, so the count stays 3. Cancel and about, which the text
         // does not mention, are supplied with their defaults.
         ASSERT_EQ(b.Count(), 3);
         EXPECT_EQ(b[0]->ButtonType(), 0);
         EXPECT_EQ(b[0]->Caption, "Second");
         EXPECT_EQ(b[0]->URL, "u");
         EXPECT_EQ(b[0]->Left, 2);
         EXPECT_EQ(b[0]->Top, 3);
         EXPECT_EQ(b[1]->Caption, "Cancel");
         EXPECT_EQ(b[2]->Caption, "&About...");
       }},
      {"a button without a caption",
       version + "[Buttons]\r\nCount=2\r\n[Button-0]\r\nButtonType=about\r\n"
                 "[Button-1]\r\nButtonType=odd\r\nCaption=Odd\r\n",
       nullptr,
       [](const TZTPInfFile& p) {
         const TPackageImageButtonList& b = p.Options().Buttons();
         // Two buttons from the text plus the missing install and cancel make 4. A missing Caption
         // key empties the caption even where the type has a default, and an unknown type such as
         // odd becomes 3, custom.
         ASSERT_EQ(b.Count(), 4);
         EXPECT_EQ(b[0]->ButtonType(), 2);
         EXPECT_EQ(b[0]->Caption, "");
         EXPECT_EQ(b[1]->ButtonType(), 3);
         EXPECT_EQ(b[1]->Caption, "Odd");
         EXPECT_EQ(b[2]->ButtonType(), 0);
         EXPECT_EQ(b[3]->ButtonType(), 1);
       }},
      {"a button count far beyond its sections",
       version + "[Buttons]\r\nCount=2147483647\r\n[Button-1023]\r\nButtonType=custom\r\n"
                 "Caption=Last\r\n[Button-1024]\r\nButtonType=custom\r\nCaption=Beyond\r\n",
       nullptr,
       [](const TZTPInfFile& p) {
         // The count is capped at 1024, which lets Button-0 to Button-1023 through. Button-1024 is
         // left out, so index 1024 holds the first of the three added defaults.
         const TPackageImageButtonList& b = p.Options().Buttons();
         // A missing section is a custom button too.
         ASSERT_EQ(b.Count(), 1024 + 3);
         EXPECT_EQ(b[1022]->Caption, "");
         EXPECT_EQ(b[1023]->Caption, "Last");
         EXPECT_EQ(b[1024]->ButtonType(), 0);
       }},
      {"a negative button count", version + "[Buttons]\r\nCount=-4\r\n", nullptr,
       [](const TZTPInfFile& p) { EXPECT_EQ(p.Options().Buttons().Count(), 3); }},
      {"references by name",
       PackageInfWriter()
           .Package("ReadMeFile", "README.HTM")
           .Package("GraphicFile", "nothere.bmp")
           .Button({.type = "custom",
                    .caption = "c",
                    .standardImage = "Pic.bmp",
                    .hoverImage = "readme.htm",
                    .downImage = "none.bmp"})
           .File("Read me", "readme.htm")
           .File("Picture", "pic.bmp")
           .Build(),
       nullptr,
       [](const TZTPInfFile& p) {
         // README.HTM finds readme.htm, while a name that is not among the files gives a null
         // reference and no error.
         EXPECT_EQ(p.Options().ReadmeFile(), p.Files()[0]);
         EXPECT_EQ(p.Options().GraphicFile(), nullptr);
         const TPackageImageButton& b = *p.Options().Buttons()[0];
         EXPECT_EQ(b.StandardImage(), p.Files()[1]);
         EXPECT_EQ(b.HoverImage(), p.Files()[0]);
         EXPECT_EQ(b.DownImage(), nullptr);
         // pic.bmp is in the list but not on disk, so the button gets the fallback size.
         EXPECT_EQ(b.Width, 64);
         EXPECT_EQ(b.Height, 24);
       }},
      {"start menu entries",
       PackageInfWriter()
           .StartMenu("Kbd", true, false)
           .StartMenuEntry("Help", "help.htm", "")
           .StartMenuEntry("Run", "zentyp.exe", "-a, -b")
           .Build(),
       nullptr,
       [](const TZTPInfFile& p) {
         EXPECT_EQ(p.StartMenu().Path, "Kbd");
         EXPECT_TRUE(p.StartMenu().Create);
         EXPECT_FALSE(p.StartMenu().AddUninstallEntry);
         const TPackageStartMenuEntryList& e = p.StartMenu().Entries();
         ASSERT_EQ(e.Count(), 2);
         EXPECT_EQ(e[1]->Name, "Run");
         EXPECT_EQ(e[1]->Prog, "zentyp.exe");
         EXPECT_EQ(e[1]->Params, "-a, -b");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TZTPInfFile package;
    package.FileName = Put(c.text);
    try {
      package.LoadIni();
      EXPECT_EQ(c.error, nullptr);
    } catch (const Exception& e) {
      // Compares with an empty string when no error was expected, which makes the failure show the
      // message.
      EXPECT_EQ(e.Message(), c.error ? c.error : "");
    }
    if (c.check) c.check(package);
  }
}

// Quotes and line breaks inside a value would break the line it is stored on, so the writer
// replaces them: a double quote becomes a single one, and CR and LF become a blank each. What
// comes back is therefore readable but not identical to what was set.
TEST_F(PackageInfFileTest, TheWriterKeepsQuotedFieldsReadable) {
  TZTPInfFile package;
  package.FileName = Path();
  auto file = std::make_unique<TPackageSubFile>(&package);
  file->SetFileName("a\"b.txt");
  file->SetDescription("Say \"hi\"\r\nnow");
  package.Files().Add(std::move(file));
  // Too long for the reader's buffer: the description gives way, the name stays whole.
  file = std::make_unique<TPackageSubFile>(&package);
  file->SetFileName("long.txt");
  // Cut to 1000 + 1031 + 1 = 2032 characters on saving. With 8 for long.txt and 7 for four quotes,
  // two commas and the 0, the value is exactly 2047; the key and its equals sign are not counted.
  file->SetDescription(std::string(1000, 'x') + std::string(1031, 'y') + "ééé");
  package.Files().Add(std::move(file));
  package.Info().SetDesc("name", "The \"best\"\nkeyboard");
  package.Info().SetURL("name", std::string(3000, 'u'));
  auto entry = std::make_unique<TPackageStartMenuEntry>(&package);
  entry->Name = "Run";
  entry->Prog = "\"C:\\Program Files\\x.exe\"";
  entry->Params = "-a \"b\"";
  package.StartMenu().Entries().Add(std::move(entry));
  package.SaveIni();

  TZTPInfFile loaded;
  loaded.FileName = package.FileName;
  loaded.LoadIni();
  ASSERT_EQ(loaded.Files().Count(), 2);
  EXPECT_EQ(loaded.Files()[0]->FileName(), "a'b.txt");
  EXPECT_EQ(loaded.Files()[0]->Description(), "Say 'hi'  now");
  EXPECT_EQ(loaded.Files()[1]->FileName(), "long.txt");
  // The line may hold 2047 characters, "é" counting as one.
  EXPECT_EQ(loaded.Files()[1]->Description(),
            std::string(1000, 'x') + std::string(1031, 'y') + "é");
  EXPECT_EQ(loaded.Info().Desc("name"), "The 'best' keyboard");
  // Four quotes and a comma make 5, and the description The 'best' keyboard has 19, so 2023 of the
  // 3000 characters are left. The URL gives way here, not the description.
  EXPECT_EQ(loaded.Info()[0]->URL(), std::string(2047 - 5 - 19, 'u'));
  EXPECT_EQ(loaded.StartMenu().Entries()[0]->Prog, "'C:\\Program Files\\x.exe'");
  EXPECT_EQ(loaded.StartMenu().Entries()[0]->Params, "-a 'b'");
}

// The reader's limit counts characters: 1,100 accented letters of a Windows-1252 file are
// 1,100 bytes on disk and 2,200 in the UTF-8 they are read as.
TEST_F(PackageInfFileTest, LongAccentedValuesOfAWindows1252FileReadWhole) {
  const std::string accents1252(1100, '\xE9');
  std::string accents;
  for (int i = 0; i < 1100; ++i)
    accents += "é";
  test::WriteHostFile(HostPath(Path()), "[Package]\r\nVersion=6.0\r\n[Files]\r\n0=\"" +
                                            accents1252 + "\",\"a.ztx\",0\r\n[Info]\r\nname=\"" +
                                            accents1252 + "\",\"\"\r\n");
  TZTPInfFile package;
  package.FileName = Path();
  package.LoadIni();
  ASSERT_EQ(package.Files().Count(), 1);
  EXPECT_EQ(package.Files()[0]->Description(), accents);
  // With a limit of 2047 bytes on the UTF-8 text, the cut would fall inside the 2200 bytes of the
  // description and the name would be lost.
  EXPECT_EQ(package.Files()[0]->FileName(), "a.ztx");
  EXPECT_EQ(package.Info().Desc("name"), accents);
}

TEST_F(PackageInfFileTest, AFailedSaveRaisesAndLeavesTheOldFile) {
  // A completed save would drop [Uninstall], so finding it again shows that the old file was not
  // replaced.
  const std::string old = "[Package]\r\nVersion=6.0\r\n[Uninstall]\r\nFile0=x\r\n";
  std::string path = Put(old);
  TZTPInfFile package;
  package.FileName = path;

  struct {
    const char* what;
    // Runs after the package has been reset. The write fault has to stay last in the table:
    // nothing in the loop takes it out of the machine again, so a case placed after it would run
    // with the fault still installed.
    std::function<void()> spoil;
  } cases[] = {
      {"a line break in a plain value",
       [&] { package.Options().SetExecuteProgram("run.exe\r\n[Files]"); }},
      {"a file name too long to read back",
       [&] {
         auto file = std::make_unique<TPackageSubFile>(&package);
         // 2100 characters exceed the 2047 a value may hold. A description would be shortened, but
         // a file name is not, so the save is refused.
         file->SetFileName(std::string(2100, 'n'));
         package.Files().Add(std::move(file));
       }},
      {"a failing write",
       [&] {
         auto faults = std::make_unique<InjectedFileFaults>();
         faults->Fail(FileOperation::Write, path, ERROR_WRITE_PROTECT);
         machine_->Replace<FileFaults>(std::move(faults));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning an empty package drops the files and settings of the case before. Assign copies
    // FileName as well, so it is set here first to keep the target path.
    TZTPInfFile spoilt;
    spoilt.FileName = path;
    package.Assign(spoilt);
    package.Options().SetExecuteProgram("");
    c.spoil();
    try {
      package.SaveIni();
      ADD_FAILURE();
    } catch (const EPackageInfo& e) {
      EXPECT_EQ(e.Message(), "Unable to write to " + path);
    }
    EXPECT_EQ(Read(), old);
  }
}

TEST_F(PackageInfFileTest, SavingReplacesTheWholeFile) {
  // [Uninstall] belongs to installation, not to the model: a rewrite drops it.
  auto package =
      Load("[Uninstall]\r\nFile0=x\r\n" + PackageInfWriter().File("Kbd", "Greek.ztx").Build());
  package->SaveIni();
  std::string text = Read();
  EXPECT_EQ(text.find("[Uninstall]"), std::string::npos);
  EXPECT_EQ(text.find("File0"), std::string::npos);
  EXPECT_NE(text.find("[Files]\r\n0=\"Kbd\",\"Greek.ztx\",0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zt
