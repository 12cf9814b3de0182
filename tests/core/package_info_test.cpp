/*
 * Tests the in-memory model of a package: its files, buttons, start menu and info entries. Lists
 * own their objects, while options and buttons refer to files by plain pointers, so many tests
 * concern those references: setting one registers the holder with the file, and the end of the
 * file clears the holder's field. References must stay within one package, which is why Assign
 * looks files up by name in the target. AddFile and AddButton hand ownership to the package and
 * return a pointer for later use.
 */
#include "core/package_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ztp_inf_file.h"
#include "platform/paths.h"
#include "tests/support/bitmap_writer.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TPackageSubFile* AddFile(TPackage& package, const std::string& name) {
  auto file = std::make_unique<TPackageSubFile>(&package);
  file->SetFileName(name);
  // The pointer lasts until the file is deleted, its list is cleared or the package goes.
  return package.Files().Add(std::move(file));
}

TPackageImageButton* AddButton(TPackage& package, uint8_t type) {
  auto button = std::make_unique<TPackageImageButton>(&package);
  // The type is set before a test can touch Caption, since a type other than 3 replaces the
  // caption with its default.
  button->SetButtonType(type);
  return package.Options().Buttons().Add(std::move(button));
}

// Every test runs on its own machine: measuring a button looks for its picture.
class PackageInfoTest : public ::testing::Test {
 protected:
  test::ScopedPlatform machine_;
};

TEST_F(PackageInfoTest, ANewPackageHasTheThreeDefaultButtonsAndNothingElse) {
  TZTPInfFile package;
  EXPECT_EQ(package.FileName, "");
  EXPECT_EQ(package.Options().FileVersion(), "6.0");
  EXPECT_EQ(package.Options().ExecuteProgram(), "");
  EXPECT_EQ(package.Options().ReadmeFile(), nullptr);
  EXPECT_EQ(package.Options().GraphicFile(), nullptr);
  EXPECT_EQ(package.Files().Count(), 0);
  EXPECT_EQ(package.Info().Count(), 0);
  EXPECT_EQ(package.StartMenu().Entries().Count(), 0);
  EXPECT_FALSE(package.StartMenu().Create);
  EXPECT_FALSE(package.StartMenu().AddUninstallEntry);
  EXPECT_EQ(package.StartMenu().Path, "");

  const TPackageImageButtonList& buttons = package.Options().Buttons();
  ASSERT_EQ(buttons.Count(), 3);
  const char* captions[] = {"&Install", "Cancel", "&About..."};
  for (int i = 0; i < 3; ++i) {
    const TPackageImageButton& b = *buttons[i];
    EXPECT_EQ(b.ButtonType(), i);
    EXPECT_EQ(b.Caption, captions[i]);
    EXPECT_EQ(b.Package(), &package);
    EXPECT_EQ(b.Left + b.Top + b.Width + b.Height, 0);
    EXPECT_EQ(b.StandardImage(), nullptr);
    EXPECT_EQ(b.HoverImage(), nullptr);
    EXPECT_EQ(b.DownImage(), nullptr);
  }
  EXPECT_EQ(package.Options().Package(), &package);
  EXPECT_EQ(package.Info().Package(), &package);
}

TEST_F(PackageInfoTest, SetButtonTypeGivesTheDefaultCaptionExceptForCustomButtons) {
  TZTPInfFile package;
  TPackageImageButton button(&package);
  button.Caption = "Mine";
  // Type 3 has no default caption, so Mine survives; type 2 then overwrites it.
  button.SetButtonType(3);
  EXPECT_EQ(button.Caption, "Mine");
  button.SetButtonType(2);
  EXPECT_EQ(button.Caption, "&About...");
}

TEST_F(PackageInfoTest, AFreedFileClearsEveryFieldThatRefersToIt) {
  TZTPInfFile package;
  TPackageSubFile* readme = AddFile(package, "readme.htm");
  TPackageSubFile* image = AddFile(package, "button.bmp");
  package.Options().SetReadmeFile(readme);
  package.Options().SetGraphicFile(readme);
  TPackageImageButton* a = AddButton(package, 3);
  TPackageImageButton* b = AddButton(package, 3);
  a->SetHoverImage(image);
  a->SetDownImage(image);
  b->SetHoverImage(image);
  b->SetStandardImage(image);
  // Setting the same file again adds no second registration.
  b->SetHoverImage(image);
  // Registration is per field, not per holder: two fields of a and two of b refer to image, which
  // makes 4. The readme file has 2 because it is both the readme and the graphic.
  EXPECT_EQ(image->NotifyObjects().size(), 4u);
  EXPECT_EQ(readme->NotifyObjects().size(), 2u);

  package.Files().Delete(1);
  // The files were added in the order readme, image, so Delete(1) freed the image; readme at index
  // 0 keeps its holders.
  EXPECT_EQ(a->HoverImage(), nullptr);
  EXPECT_EQ(a->DownImage(), nullptr);
  EXPECT_EQ(b->HoverImage(), nullptr);
  EXPECT_EQ(b->StandardImage(), nullptr);
  EXPECT_EQ(package.Options().ReadmeFile(), readme);

  // Replacing a reference unregisters the holder from the old file.
  package.Options().SetGraphicFile(nullptr);
  EXPECT_EQ(readme->NotifyObjects().size(), 1u);
  package.Files().Clear();
  // Clear frees the file itself, so the readme pointer must not be followed from here on.
  EXPECT_EQ(package.Options().ReadmeFile(), nullptr);
}

// Each default button holds both files, so teardown has fields to clear in several objects. If
// buttons or options were freed ahead of the files without unregistering, the files would notify
// holders that no longer exist.
TEST_F(PackageInfoTest, FreeingAPackageWithReferencesTouchesNoFreedMemory) {
  // The sanitizer is the judge: the files go first and clear what the options and buttons hold.
  auto package = std::make_unique<TZTPInfFile>();
  TPackageSubFile* readme = AddFile(*package, "readme.htm");
  TPackageSubFile* image = AddFile(*package, "a.bmp");
  package->Options().SetReadmeFile(readme);
  package->Options().SetGraphicFile(image);
  for (int i = 0; i < 3; ++i) {
    package->Options().Buttons()[i]->SetStandardImage(image);
    package->Options().Buttons()[i]->SetHoverImage(readme);
  }
  package.reset();

  // A button freed before its file leaves no registration behind.
  TZTPInfFile other;
  TPackageSubFile* file = AddFile(other, "b.bmp");
  other.Options().Buttons()[0]->SetDownImage(file);
  other.Options().Buttons().Delete(0);
  EXPECT_TRUE(file->NotifyObjects().empty());
}

// Each setter is tried with a foreign file. The check has to come before the old reference is
// dropped and before the new one is registered, as the expectations after the loop require.
TEST_F(PackageInfoTest, AFileOfAnotherPackageIsRefusedAndTheOldReferenceStays) {
  TZTPInfFile package, stranger;
  TPackageSubFile* own = AddFile(package, "own.htm");
  TPackageSubFile* foreign = AddFile(stranger, "foreign.htm");
  package.Options().SetReadmeFile(own);
  TPackageImageButton& button = *package.Options().Buttons()[0];
  button.SetDownImage(own);

  struct Case {
    std::function<void()> set;
    std::string message;
  } cases[] = {
      {[&] { package.Options().SetReadmeFile(foreign); },
       "The readme file 'foreign.htm' referred to is not part of the package."},
      {[&] { package.Options().SetGraphicFile(foreign); },
       "The graphic file 'foreign.htm' referred to is not part of the package."},
      {[&] { button.SetStandardImage(foreign); },
       "The file 'foreign.htm' referred to is not part of the package."},
      {[&] { button.SetHoverImage(foreign); },
       "The file 'foreign.htm' referred to is not part of the package."},
      {[&] { button.SetDownImage(foreign); },
       "The file 'foreign.htm' referred to is not part of the package."},
  };
  for (const Case& c : cases) {
    try {
      c.set();
      ADD_FAILURE() << c.message;
    } catch (const EPackageInfo& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(package.Options().ReadmeFile(), own);
  EXPECT_EQ(button.DownImage(), own);
  // A refused setter must leave nothing behind in the foreign file, or that file would later
  // notify a holder that does not refer to it.
  EXPECT_TRUE(foreign->NotifyObjects().empty());
  // Still registered: the old readme's going clears it.
  package.Files().Clear();
  EXPECT_EQ(package.Options().ReadmeFile(), nullptr);
  EXPECT_EQ(button.DownImage(), nullptr);
}

TEST_F(PackageInfoTest, NotifyObjectsAreOnePerHandlerAndHolder) {
  // Declared before file and so destroyed after it: a file that goes away notifies its holders,
  // and the handler writes through these addresses.
  int calls = 0;
  int other = 0;
  TZTPInfFile package;
  TPackageSubFile file(&package);
  // Captures nothing, because the handler gets its counter through the object pointer; handler and
  // object together identify a registration.
  TPackageNotifyEvent::Handler count = [](void* object, TPackageBaseObject*, uint8_t kind,
                                          bool& allow) {
    EXPECT_EQ(kind, PACKAGE_NOTIFY_DESTROY);
    EXPECT_TRUE(allow);
    ++*static_cast<int*>(object);
  };
  file.AddNotifyObject({count, &calls});
  file.AddNotifyObject({count, &other});
  file.AddNotifyObject({count, &calls});
  // The pair with &calls was added twice but is held once, and the entry for other now stands
  // first.
  ASSERT_EQ(file.NotifyObjects().size(), 2u);
  EXPECT_EQ(file.NotifyObjects()[0]->Event.Object, &other);
  file.RemoveNotifyObject({count, &other});
  // Removing a pair that is no longer registered has no effect.
  file.RemoveNotifyObject({count, &other});
  file.Notify(PACKAGE_NOTIFY_DESTROY);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other, 0);
}

TEST_F(PackageInfoTest, SetFileVersionTakesOnly60) {
  TZTPInfFile package;
  // The version is compared as text: 6.00 and a trailing blank are refused although the number is
  // the same.
  for (const char* version : {"5.0", "", "6.00", "6.0 "}) {
    try {
      package.Options().SetFileVersion(version);
      ADD_FAILURE() << version;
    } catch (const EPackageInfo& e) {
      EXPECT_EQ(e.Message(), std::string("The package file is version ") + version +
                                 ".  This version can only read version 6.0 files.");
    }
  }
  package.Options().SetFileVersion("6.0");
  EXPECT_EQ(package.Options().FileVersion(), "6.0");
}

TEST_F(PackageInfoTest, InfoNamesMatchWithoutCaseAndTheLastOneWins) {
  // The type follows from the name. Names outside the five known ones, the empty name included,
  // get 5; the whole name has to match, so names is not name.
  struct {
    const char* name;
    uint8_t type;
  } types[] = {{"name", 0},    {"Version", 1}, {"COPYRIGHT", 2}, {"author", 3},
               {"WebSite", 4}, {"", 5},        {"names", 5},     {"readme", 5}};
  for (const auto& t : types) {
    TZTPInfFile package;
    TPackageInfoEntry entry(&package);
    entry.SetName(t.name);
    EXPECT_EQ(entry.InfoType(), t.type) << t.name;
  }

  TZTPInfFile package;
  TPackageInfoEntryList& info = package.Info();
  EXPECT_EQ(info.IndexOfName("name"), -1);
  EXPECT_EQ(info.Desc("name"), "");
  // SetDesc adds an entry when the name is not there yet, and SetURL below changes the existing
  // one instead of adding another.
  info.SetDesc("author", "Ann");
  ASSERT_EQ(info.Count(), 1);
  EXPECT_EQ(info[0]->Name(), "author");
  EXPECT_EQ(info[0]->InfoType(), 3);
  EXPECT_EQ(info[0]->Description(), "Ann");
  EXPECT_EQ(info[0]->URL(), "");

  auto second = std::make_unique<TPackageInfoEntry>(&package);
  second->SetName("AUTHOR");
  second->SetDescription("Bob");
  info.Add(std::move(second));
  // With two entries of the same name the search returns the last, index 1, so reads and later
  // changes go to Bob's entry and leave Ann's alone.
  EXPECT_EQ(info.IndexOfName("Author"), 1);
  EXPECT_EQ(info.Desc("author"), "Bob");
  info.SetURL("author", "mailto:bob@example.org");
  EXPECT_EQ(info.Count(), 2);
  EXPECT_EQ(info[1]->URL(), "mailto:bob@example.org");
  EXPECT_EQ(info[0]->URL(), "");
}

TEST_F(PackageInfoTest, FromFileNameFindsTheFirstFileWithoutCase) {
  TZTPInfFile package;
  TPackageSubFile* first = AddFile(package, "Readme.HTM");
  AddFile(package, "README.htm");
  // For files the first match wins, the reverse of the info entries.
  EXPECT_EQ(package.Files().FromFileName("readme.htm"), first);
  EXPECT_EQ(package.Files().FromFileName("readme"), nullptr);
  EXPECT_EQ(AddFile(package, "Greek.ZTX")->FileType(), ftZentypFile);
}

TEST_F(PackageInfoTest, AssignCopiesEverythingAndFindsFilesByNameInTheTarget) {
  TZTPInfFile source;
  source.FileName = "C:\\pkg\\ztp.inf";
  TPackageSubFile* readme = AddFile(source, "Readme.htm");
  readme->SetDescription("Read me");
  readme->CopyLocation = 1;
  // Not what the name gives: Assign copies the type as it is.
  readme->SetFileType(ftReadme);
  TPackageSubFile* image = AddFile(source, "button.bmp");
  source.Options().SetExecuteProgram("setup.exe");
  source.Options().SetReadmeFile(readme);
  source.Options().SetGraphicFile(image);
  TPackageImageButton* custom = AddButton(source, 3);
  custom->Caption = "Web";
  custom->URL = "http://example.org/";
  custom->Left = 10;
  custom->Top = 20;
  custom->SetHoverImage(image);
  source.StartMenu().Path = "Kbd";
  source.StartMenu().Create = true;
  source.StartMenu().AddUninstallEntry = true;
  auto entry = std::make_unique<TPackageStartMenuEntry>(&source);
  entry->Name = "Help";
  entry->Prog = "help.htm";
  entry->Params = "-x";
  source.StartMenu().Entries().Add(std::move(entry));
  source.Info().SetDesc("name", "Kbd");
  source.Info().SetURL("website", "http://example.org/");

  TZTPInfFile target;
  // Assign replaces the list, so this file must not survive: the count below is 2, not 3.
  AddFile(target, "stale.txt");
  target.Assign(source);
  EXPECT_EQ(target.FileName, source.FileName);
  ASSERT_EQ(target.Files().Count(), 2);
  TPackageSubFile* copy = target.Files()[0];
  EXPECT_NE(copy, readme);
  EXPECT_EQ(copy->Package(), &target);
  EXPECT_EQ(copy->FileName(), "Readme.htm");
  EXPECT_EQ(copy->Description(), "Read me");
  EXPECT_EQ(copy->CopyLocation, 1);
  EXPECT_EQ(copy->FileType(), ftReadme);
  EXPECT_EQ(target.Options().ExecuteProgram(), "setup.exe");
  // The reference was remade by name and leads to the target's own copy. Had the pointer been
  // copied, it would lead into source and dangle once source is gone.
  EXPECT_EQ(target.Options().ReadmeFile(), copy);
  EXPECT_EQ(target.Options().GraphicFile(), target.Files()[1]);
  // Three defaults plus the custom button; they replace the target's own three and are not added
  // to them.
  ASSERT_EQ(target.Options().Buttons().Count(), 4);
  const TPackageImageButton& b = *target.Options().Buttons()[3];
  EXPECT_EQ(b.Caption, "Web");
  EXPECT_EQ(b.URL, "http://example.org/");
  EXPECT_EQ(b.Left, 10);
  EXPECT_EQ(b.Top, 20);
  EXPECT_EQ(b.HoverImage(), target.Files()[1]);
  EXPECT_EQ(b.Package(), &target);
  EXPECT_EQ(target.StartMenu().Path, "Kbd");
  EXPECT_TRUE(target.StartMenu().Create);
  EXPECT_TRUE(target.StartMenu().AddUninstallEntry);
  ASSERT_EQ(target.StartMenu().Entries().Count(), 1);
  EXPECT_EQ(target.StartMenu().Entries()[0]->Params, "-x");
  ASSERT_EQ(target.Info().Count(), 2);
  EXPECT_EQ(target.Info()[1]->InfoType(), 4);
  EXPECT_EQ(target.Info()[1]->URL(), "http://example.org/");

  // The options alone, into packages with and without a file of the readme's name.
  TZTPInfFile caseOnly, without;
  TPackageSubFile* other = AddFile(caseOnly, "README.HTM");
  caseOnly.Options().Assign(source.Options());
  // The name is looked up without regard to case, so Readme.htm finds README.HTM.
  EXPECT_EQ(caseOnly.Options().ReadmeFile(), other);
  without.Options().Assign(source.Options());
  // Without a matching file the reference becomes null instead of raising an error.
  EXPECT_EQ(without.Options().ReadmeFile(), nullptr);
  EXPECT_EQ(without.Options().Buttons()[3]->HoverImage(), nullptr);
}

TEST_F(PackageInfoTest, GetRelativeFileNameWorksFromTheDescriptionFilesFolder) {
  struct {
    const char* base;
    const char* name;
    const char* relative;
  } cases[] = {
      {"C:\\pkg\\ztp.inf", "C:\\pkg\\readme.htm", "readme.htm"},
      {"C:\\pkg\\ztp.inf", "C:\\pkg\\img\\a.bmp", "img\\a.bmp"},
      {"C:\\pkg\\ztp.inf", "C:\\other\\a.bmp", "..\\other\\a.bmp"},
      {"C:\\pkg\\ztp.inf", "a.bmp", "a.bmp"},
      {"C:\\pkg\\ztp.inf", "D:\\a.bmp", "D:\\a.bmp"},
      {"C:\\Pkg\\Sub\\ztp.inf", "c:\\pkg\\SUB\\a.bmp", "a.bmp"},
      {"C:\\pkg\\sub\\ztp.inf", "C:\\a.bmp", "..\\..\\a.bmp"},
      {"", "img\\a.bmp", "img\\a.bmp"},
  };
  // Steps up are counted from the description file's folder: from C:\pkg\sub two levels lead to
  // C:\, hence ..\..\a.bmp. Folders compare without regard to case. The file on another drive
  // comes back with its full path, and with an empty FileName the name is returned as it is.
  for (const auto& c : cases) {
    TZTPInfFile package;
    package.FileName = c.base;
    EXPECT_EQ(AddFile(package, c.name)->GetRelativeFileName(), c.relative) << c.name;
  }
}

TEST_F(PackageInfoTest, UpdateSizeReadsTheBitmapHeaderOr64By24) {
  auto put = [&](const std::string& name, const std::string& bytes) {
    test::WriteHostFile(machine_.Scratch(name), bytes);
    return WindowsPath(machine_.Scratch(name));
  };
  std::string damaged = test::BitmapWriter(5, 5).Build();
  // A bit count of 7 is not one a bitmap can have, so the header is rejected.
  test::PutLe16(damaged, test::BitmapWriter::kOffBitCount, 7);
  struct {
    std::string file;
    // A negative height in the header marks a bitmap stored top row first; -17 is reported as 17.
    int32_t width, height;
  } cases[] = {
      {put("good.bmp", test::BitmapWriter(120, 40).Build()), 120, 40},
      {put("topdown.bmp", test::BitmapWriter(33, -17, 8).Build()), 33, 17},
      {put("damaged.bmp", damaged), 64, 24},
      {put("text.bmp", "not a bitmap"), 64, 24},
      {WindowsPath(machine_.Scratch("missing.bmp")), 64, 24},
  };
  for (const auto& c : cases) {
    TZTPInfFile package;
    TPackageImageButton& button = *package.Options().Buttons()[0];
    // Setting the image measures it at once. The package has no FileName, so the picture is named
    // by its full path.
    button.SetStandardImage(AddFile(package, c.file));
    EXPECT_EQ(button.Width, c.width) << c.file;
    EXPECT_EQ(button.Height, c.height) << c.file;
    // Dropping the image measures again, so the size goes back to 64 x 24 and does not keep the
    // picture's.
    button.SetStandardImage(nullptr);
    EXPECT_EQ(button.Width, 64);
    EXPECT_EQ(button.Height, 24);
  }
}

}  // namespace
}  // namespace zt
