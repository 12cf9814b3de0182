// The package and keyboard viewer on the offscreen platform, and the view module behind "-v".
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <string>
#include <vector>

#include "core/hotkeys.h"
#include "core/product_urls.h"
#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "core/system_services.h"
#include "forms/controls.h"
#include "forms/edit.h"
#include "forms/page_control.h"
#include "forms/standard_controls.h"
#include "platform/paths.h"
#include "platform/qt/web_browser.h"
#include "platform/registry/registry.h"
#include "platform/temp_files.h"
#include "platform/unzip.h"
#include "shell/form_loader.h"
#include "shell/forms/zentyp_forms.h"
#include "shell/view_file.h"
#include "tests/support/font_writer.h"
#include "tests/support/package_writer.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/unpacked_package.h"
#include "tests/support/zip_writer.h"
#include "tests/support/ztx_writer.h"
#include "tests/support_qt/form_helpers.h"
#include "tests/support_qt/texts_shown.h"

namespace zt {
namespace {

using test::As;
using test::UnpackedPackage;
using test::WhenShown;

// Goes by TabVisible, which answers for a form that has not been shown, so tests may call this
// before show(). The names come in page order, so a comparison with a list checks the order too.
std::vector<std::string> VisiblePages(const TfrmViewPackage& f) {
  std::vector<std::string> names;
  for (TTabSheet* page : f.pages->Pages())
    if (f.pages->TabVisible(page)) names.push_back(page->objectName().toStdString());
  return names;
}

std::string Keyboard(const std::string& name, uint32_t hotkey) {
  return test::ZtxWriter().Texts(name, "(c) " + name, "Message of " + name).HotKey(hotkey).Build();
}

// The style is fixed and the family varies: "Upper" gives the names "Upper", "Bold" and "Upper
// Bold".
std::string Font(const std::string& family) {
  return test::FontWriter()
      .Names(family, "Bold", family + " Bold")
      .Name(test::FontWriter::kCopyright, "(c) Font maker")
      .Name(test::FontWriter::kVersion, "Version 2.0")
      .Build();
}

// The temporary folders the view module leaves behind.
std::vector<std::string> TempFolders() {
  std::vector<std::string> names;
  // The temp path is a Windows one, so HostPath maps it to a folder that QDir can list. Plain
  // files count as well as folders, so a stray file also fails a test that expects this list to be
  // empty.
  for (const QString& name : QDir(QString::fromStdString(HostPath(GetTempPath())))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
    names.push_back(name.toStdString());
  return names;
}

// Members are initialised in the order of their declaration, so the display machine is in place
// before the prompter and the launcher are installed. The latter two are references to objects
// held elsewhere.
class ViewerTest : public testing::Test {
 protected:
  ViewerTest()
      : machine_(test::WithDisplay()),
        prompter_(test::InstallScriptedPrompter()),
        launcher_(test::InstallRecordingLauncher()) {
    ZTShellPath = "C:\\Zentyp\\ztshell.exe";
    // The administrator state is cached outside the fixture. It is dropped here and again in the
    // destructor, so that an answer found on one test's machine does not carry over to the next.
    ResetAdministratorCacheForTests();
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(regnames::SRegKey_Zentyp60, true);
  }
  ~ViewerTest() override { ResetAdministratorCacheForTests(); }

  test::ScopedPlatform machine_;
  test::ScriptedPrompter& prompter_;
  test::RecordingLauncher& launcher_;
};

TEST_F(ViewerTest, PagesShowAsTheyAreFilled) {
  UnpackedPackage withKeyboards;
  withKeyboards.File("a.ztx", Keyboard("A", 0));
  UnpackedPackage bare;
  TKeyboardInfo info;
  info.Name = "Single";
  struct Case {
    const char* what;
    const TPackage* package;
    const TKeyboardInfo* info;
    std::vector<std::string> pages;
  };
  // A package without keyboards loses just the keyboards page; fonts and files stay although they
  // are empty. A single keyboard has one page of its own, tabKeyboard.
  const Case cases[] = {
      {"package with keyboards",
       &withKeyboards.package,
       nullptr,
       {"tabPackageDetails", "tabKeyboards", "tabFonts", "tabFiles"}},
      {"package without keyboards",
       &bare.package,
       nullptr,
       {"tabPackageDetails", "tabFonts", "tabFiles"}},
      {"a keyboard", nullptr, &info, {"tabKeyboard"}},
      {"both: the package wins",
       &bare.package,
       &info,
       {"tabPackageDetails", "tabFonts", "tabFiles"}},
      {"nothing readable", nullptr, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each case, because the pages shown by one case would break the check that
    // they all start hidden.
    TfrmViewPackage_Zentyp f(nullptr);
    EXPECT_EQ(f.size(), QSize(437, 365));
    EXPECT_TRUE(VisiblePages(f).empty()) << "every page starts hidden";
    // Comes before SetPackage, as the details of a package's files are read from this folder. The
    // bare package can share it because it lists no files.
    f.SetTempPath(withKeyboards.dir);
    if (c.package) f.SetPackage(c.package);
    // Set after the package, so the case with both proves that the package wins even when the
    // keyboard comes last.
    if (c.info) f.SetKeyboardInfo(*c.info);
    f.SetMode(0);
    EXPECT_EQ(VisiblePages(f), c.pages);
  }
}

TEST_F(ViewerTest, InformationRowsTakeOneOrTwoColumns) {
  struct Case {
    int entries;
    int shown;
  };
  const int pageWidth = 413;
  // Values too long for a column, which show elided with the whole text as tooltip (the link
  // keeps its address).
  auto value = [](int i) {
    return "Value " + std::to_string(i) + " & <b>more</b>, running on past the column's edge";
  };
  // 3 and 5 entries fit one column, 6 is the first count that needs a second one, and 12 is more
  // than the ten slots, so two entries are left out.
  for (const Case c : {Case{3, 3}, Case{5, 5}, Case{6, 6}, Case{12, 10}}) {
    SCOPED_TRACE(c.entries);
    UnpackedPackage p;
    for (int i = 0; i < c.entries; i++)
      p.package.Info().SetDesc(
          i == 1 ? "A caption far too long to fit in half a column" : "Entry " + std::to_string(i),
          value(i));
    // The address is set under the name of an existing entry, so row 0 becomes the link while
    // keeping its value as the text.
    p.package.Info().SetURL("Entry 0", "https://example.invalid/0");
    TfrmViewPackage f(nullptr);
    f.SetTempPath(p.dir);
    f.SetPackage(&p.package);
    EXPECT_EQ(f.pages->PageRect().width(), pageWidth);
    // The right edge of the first column. Up to 5 entries it is 413 - 8 = 405: label 202 wide,
    // edit from 218 to 405. With two columns it is 204: label 102 wide, edit from 118 to 204.
    const int w = c.entries < 6 ? pageWidth - 8 : 204;
    int i = 0;
    // Stops at the first slot without an edit, so afterwards i is the number of rows shown.
    // Testing kDetailSlots first keeps DetailEdit from being asked for a slot past the end.
    for (; i < TfrmViewPackage::kDetailSlots && f.DetailEdit(i); i++) {
      SCOPED_TRACE(i);
      const bool second = i >= 5;
      const QRect label = f.DetailLabel(i)->geometry(), edit = f.DetailEdit(i)->geometry();
      // Five rows to a column, 20 pixels apart. Slot 7 is in the second column on row 7 % 5 = 2,
      // so its label starts at (212, 48).
      EXPECT_EQ(label.topLeft(), QPoint(second ? 212 : 8, 8 + 20 * (i % 5)));
      EXPECT_EQ(label.width(), w / 2) << "the long caption sets the width, up to half";
      EXPECT_EQ(edit.left(), label.left() + w / 2 + 8);
      EXPECT_EQ(edit.top(), label.top());
      EXPECT_EQ(edit.height(), 16);
      // QRect::right() is the last pixel inside, hence the + 1. The second column runs to the
      // page's edge: its edits start at 212 + 102 + 8 = 322 and end at 413.
      EXPECT_EQ(edit.right() + 1, second ? pageWidth : w);
      EXPECT_EQ(f.DetailEdit(i)->Text(), value(i));
      EXPECT_EQ(f.DetailEdit(i)->Tag, i);
    }
    EXPECT_EQ(i, c.shown);
    f.show();
    test::ExpectTextsShown(f, "package details", {value(0), value(c.shown - 1)});
    // The link row: blue, underlined, the address as its tooltip; a click opens it.
    TEdit* link = f.DetailEdit(0);
    EXPECT_EQ(link->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->toolTip().toStdString(), "https://example.invalid/0");
    // The launcher is shared by the cases, so the starts of the previous one are dropped before
    // counting.
    launcher_.starts.clear();
    // Row 2 exists in all the cases, the smallest having three entries, and has no address. The
    // single start counted below therefore shows that this click launched nothing.
    test::Click(f.DetailEdit(2));
    test::Click(link);
    ASSERT_EQ(launcher_.starts.size(), 1u);
    EXPECT_EQ(launcher_.starts[0].argv.back(), "https://example.invalid/0");
  }
}

TEST_F(ViewerTest, KeyboardsOfAPackageShowTheirDetailsOrCorrupt) {
  UnpackedPackage p;
  // The ampersand and the tags must appear as typed, not be taken as a shortcut mark or as rich
  // text.
  p.File("First.ztx", Keyboard("First & <b>one</b>", 0x20000 | 'F'));
  p.File("readme.txt", "text");
  p.File("Second.ztx", Keyboard("Second", 0));
  p.File("Broken.ztx", "not a keyboard");
  TfrmViewPackage f(nullptr);
  f.SetTempPath(p.dir);
  f.SetPackage(&p.package);
  // Four files went in: readme.txt is left out, while the unreadable Broken.ztx still gets its
  // row.
  ASSERT_EQ(f.lbKeyboards->count(), 3);
  EXPECT_EQ(f.lbKeyboards->item(2)->text().toStdString(), "Broken.ztx");
  // The first is shown at once.
  EXPECT_EQ(f.editKeyboardsName->Text(), "First & <b>one</b>");
  EXPECT_EQ(f.editKeyboardsHotkey->Text(), HotkeyAsString(0x20000 | 'F'));
  EXPECT_EQ(f.memoKeyboardsCopyright->Text(), "(c) First & <b>one</b>");
  EXPECT_EQ(f.memoKeyboardsMessage->Text(), "Message of First & <b>one</b>");
  f.lbKeyboards->setCurrentRow(1);
  EXPECT_EQ(f.editKeyboardsName->Text(), "Second");
  // A hotkey of 0 reads "(none)" on this page, whereas the page for a single keyboard leaves the
  // field empty.
  EXPECT_EQ(f.editKeyboardsHotkey->Text(), "(none)");
  // Selected after a readable keyboard, so the fields hold Second's details and have to be
  // cleared, not merely left unfilled.
  f.lbKeyboards->setCurrentRow(2);
  EXPECT_EQ(f.editKeyboardsName->Text(), "(corrupt)");
  for (TEdit* e : {f.editKeyboardsEncodings, f.editKeyboardsHotkey})
    EXPECT_EQ(e->Text(), "");
  EXPECT_EQ(f.memoKeyboardsCopyright->Text(), "");
  EXPECT_EQ(f.memoKeyboardsMessage->Text(), "");
}

// The lowest row of `rect` in `image` that holds ink (a dark pixel), -1 for none.
int InkBottom(const QImage& image, const QRect& rect) {
  // `rect` is in logical pixels and the image in device pixels. At a ratio of 2, a rect whose
  // bottom is 19 is scanned from row 20 * 2 - 1 = 39 upwards. The result is a device row too, so
  // compare it only with rows of the same image.
  const qreal ratio = image.devicePixelRatio();
  for (int y = static_cast<int>((rect.bottom() + 1) * ratio) - 1; y >= rect.top() * ratio; --y)
    for (int x = static_cast<int>(rect.left() * ratio); x < (rect.right() + 1) * ratio; ++x)
      if (image.pixelColor(x, y).lightness() < 100) return y;
  return -1;
}

// The keyboard pages as Windows draws them: the properties group keeps its place and size with
// its caption on the frame's top line and its rows inside the frame, each caption on its
// value's baseline; the copyright and message groups share the page below it down to the note,
// neither overlapping, each memo showing two whole lines of a two-line text.
TEST_F(ViewerTest, TheKeyboardPagesHoldTheirRowsInsideAndShowTwoLinesOfEachText) {
  // The note about missing administrator rights needs a user without them and mode 1. The cache
  // has to go as well, or an earlier answer could still be used when the forms are built.
  machine_->MutableConfig().administrator = false;
  ResetAdministratorCacheForTests();
  const std::string copyright = "(c) 2026 Someone\r\nand the Others";
  const std::string message = "First line of the message\r\nSecond line";
  TKeyboardInfo info;
  // Capitals have no descenders, and neither has the caption "Name". The lowest ink of both is
  // thus their baseline, which the comparison below relies on; a name such as "Gypsy" would break
  // it.
  info.Name = "NAME";
  info.Copyright = copyright;
  info.Message = message;
  TfrmViewPackage single(nullptr);
  single.SetKeyboardInfo(info);
  single.SetMode(1);
  UnpackedPackage p;
  p.File("k.ztx", test::ZtxWriter().Texts("NAME", copyright, message).Build());
  TfrmViewPackage package(nullptr);
  package.SetTempPath(p.dir);
  package.SetPackage(&p.package);
  package.SetMode(1);
  // Holds a reference to its form, so both forms are declared before the table and outlive it. The
  // rows run the same checks on the single keyboard's page and on the package's keyboards page.
  struct Page {
    TfrmViewPackage& f;
    TTabSheet* page;
    const char* group;
    QRect place;
    TEdit* name;
    const char* copyrightGroup;
    const char* messageGroup;
    TLabel* note;
  } pages[] = {
      {single,
       single.tabKeyboard,
       "grpKeyboard",
       {4, 8, 405, 77},
       single.editName,
       "grpCopyright",
       "grpMessage",
       single.lblNotAdmin},
      {package,
       package.tabKeyboards,
       "grpKeyboardsProperties",
       {140, 8, 269, 62},
       package.editKeyboardsName,
       "grpKeyboardsCopyright",
       "grpKeyboardsMessage",
       package.lblKeyboardsNotAdmin},
  };
  for (const Page& c : pages) {
    SCOPED_TRACE(c.group);
    // Shown, with its page active and the events processed, before measuring: the visibility of
    // the note and the drawn pixels depend on it.
    c.f.show();
    c.f.pages->SetActivePage(c.page);
    QApplication::processEvents();
    auto* group = c.f.findChild<TGroupBox*>(c.group);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->geometry(), c.place);
    const QImage image = group->grab().toImage();
    // Height of the caption's line. The frame is sampled at half of it, 6 pixels in from the right
    // edge, where the caption at the other end does not cover the line.
    const int line = group->fontMetrics().height();
    // The frame's top line runs through the middle of the caption's line.
    EXPECT_EQ(image
                  .pixelColor(static_cast<int>((group->width() - 6) * image.devicePixelRatio()),
                              static_cast<int>(line / 2 * image.devicePixelRatio()))
                  .rgb(),
              group->palette().color(QPalette::Dark).rgb());
    // The area below the caption's line, 2 pixels clear of the left, right and bottom edges. With
    // a line of 13 pixels, a group of 405 by 77 leaves x from 2 to 402 and y from 13 to 74.
    const QRect inside(2, line, group->width() - 4, group->height() - line - 2);
    for (QWidget* row : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(inside.contains(row->geometry())) << row->objectName().toStdString();
    TLabel* caption = nullptr;
    for (TLabel* label : group->findChildren<TLabel*>())
      if (label->Caption() == "Name") caption = label;
    ASSERT_NE(caption, nullptr);
    const int captionBaseline = InkBottom(image, caption->geometry());
    // Needed because two areas without ink would both give -1 and pass the comparison that
    // follows.
    EXPECT_NE(captionBaseline, -1);
    EXPECT_EQ(InkBottom(image, c.name->geometry()), captionBaseline);

    auto* copyrightGroup = c.f.findChild<TGroupBox*>(c.copyrightGroup);
    auto* messageGroup = c.f.findChild<TGroupBox*>(c.messageGroup);
    ASSERT_TRUE(copyrightGroup && messageGroup);
    // bottom() is the last row inside the group, so the strict comparison lets the groups touch
    // but not share a row.
    EXPECT_GT(copyrightGroup->y(), group->geometry().bottom());
    EXPECT_GT(messageGroup->y(), copyrightGroup->geometry().bottom());
    ASSERT_TRUE(c.note->isVisible());
    EXPECT_LT(messageGroup->geometry().bottom(), c.note->y());
    test::ExpectTextsShown(c.f, c.group);
    c.f.hide();
  }
}

// No hotkey is set in the record, and the field stays blank instead of reading "(none)" as on the
// package's page.
TEST_F(ViewerTest, ASingleKeyboardLeavesAnEmptyHotkeyEmpty) {
  TKeyboardInfo info;
  info.Name = "Single";
  info.Encodings = 0x01;
  info.LanguageID = 0x0407;
  info.Copyright = "(c)";
  info.Message = "Hello\r\nthere";
  TfrmViewPackage f(nullptr);
  f.SetKeyboardInfo(info);
  EXPECT_EQ(f.editName->Text(), "Single");
  EXPECT_EQ(f.editEncoding->Text(), "Code Page/Custom");
  EXPECT_EQ(f.editHotkey->Text(), "");
  EXPECT_EQ(f.editLanguage->Text(), "German (Germany)");
  // The document gives one newline per line break, so a "\r\n" taken as two breaks would show here
  // as a blank line.
  EXPECT_EQ(f.memoMessage->toPlainText().toStdString(), "Hello\nthere");
}

TEST_F(ViewerTest, OnlyTrueTypeFontsShowDetails) {
  UnpackedPackage p;
  // The upper-case extension checks that the match ignores case.
  p.File("Upper.TTF", Font("Upper"));
  // Built by the same writer as Upper.TTF, so its empty details below come from the extension, not
  // from unreadable content.
  p.File("Open.otf", Font("Open"));
  p.File("Broken.ttf", "not a font");
  TfrmViewPackage f(nullptr);
  f.SetTempPath(p.dir);
  f.SetPackage(&p.package);
  ASSERT_EQ(f.lbFonts->count(), 3);
  EXPECT_TRUE(f.cmdViewFont->isEnabled());
  EXPECT_EQ(f.editFontFamily->Text(), "Upper");
  EXPECT_EQ(f.editFontStyle->Text(), "Bold");
  EXPECT_EQ(f.editFontVersion->Text(), "Version 2.0");
  EXPECT_EQ(f.editFontCopyright->Text(), "(c) Font maker");
  // Row 0 has filled the fields, so both rows must clear them: the font of another type and the
  // one that cannot be read.
  for (int row : {1, 2}) {
    f.lbFonts->setCurrentRow(row);
    EXPECT_EQ(f.editFontFamily->Text(), "") << row;
    EXPECT_EQ(f.editFontCopyright->Text(), "") << row;
  }
  EXPECT_TRUE(prompter_.Prompts().empty()) << "an unreadable font is not reported";
  // "&View font..." opens the file as a document, in the package's folder.
  f.cmdViewFont->click();
  // Row 2 is still current after the loop, hence Broken.ttf: a font without details can still be
  // opened. The folder is passed without its trailing backslash.
  ASSERT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.starts[0].argv.back(), HostPath(p.dir + "Broken.ttf"));
  EXPECT_EQ(launcher_.starts[0].workingDir, HostPath(ExcludeTrailingBackslash(p.dir)));

  UnpackedPackage none;
  TfrmViewPackage empty(nullptr);
  empty.SetTempPath(none.dir);
  empty.SetPackage(&none.package);
  EXPECT_EQ(empty.lbFonts->count(), 0);
  EXPECT_FALSE(empty.cmdViewFont->isEnabled());
}

TEST_F(ViewerTest, FilesShowTheirTypeNameAndDescription) {
  {
    // The type name is found in two steps: the default value of ".ztx" names a class, and the
    // default value of that class's key is the text shown.
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey(".ztx", true));
    reg.WriteString("", "Zentyp.File.Keyboard");
    ASSERT_TRUE(reg.OpenKey("\\Zentyp.File.Keyboard", true));
    reg.WriteString("", "Zentyp Keyboard File");
    // Another program's class whose name is not a string counts as none.
    ASSERT_TRUE(reg.OpenKey("\\.odd", true));
    reg.WriteInteger("", 1);
  }
  UnpackedPackage p;
  p.File("kbd.ztx", Keyboard("K", 0), "The keyboard");
  p.File("page.htm", "<html><body>hi</body></html>", "The readme");
  // The length is given because the data starts with a zero byte; built from the bare literal, the
  // string would be empty.
  p.File("data.odd", std::string("\x00\x01\x02\x03\xfe\xff", 6), "Odd data");
  // Listed in the package but absent from the folder. It keeps its row, name and description.
  p.File("gone.bin", std::nullopt, "Not unpacked");
  TfrmViewPackage f(nullptr);
  f.SetTempPath(p.dir);
  f.SetPackage(&p.package);
  struct Row {
    std::string type, name, description;
  };
  const Row rows[] = {
      {"Zentyp Keyboard File", "kbd.ztx", "The keyboard"},
      {"HTML document", "page.htm", "The readme"},
      {"Unknown type", "data.odd", "Odd data"},
      {"Unknown type", "gone.bin", "Not unpacked"},
  };
  ASSERT_EQ(f.lbInstallFiles->count(), 4);
  for (int i = 0; i < 4; i++) {
    f.lbInstallFiles->setCurrentRow(i);
    EXPECT_EQ(f.editFileType->Text(), rows[i].type);
    EXPECT_EQ(f.editFileName->Text(), rows[i].name);
    EXPECT_EQ(f.editFileDescription->Text(), rows[i].description);
    EXPECT_TRUE(f.editFileType->isEnabled());
  }
  // With no row selected the fields are emptied and also disabled, unlike a file of unknown type,
  // whose fields stay enabled.
  f.lbInstallFiles->clearSelection();
  EXPECT_EQ(f.editFileName->Text(), "");
  EXPECT_FALSE(f.editFileType->isEnabled());
}

TEST_F(ViewerTest, CaptionsAndButtonsOfBothModes) {
  UnpackedPackage p;
  TKeyboardInfo info;
  info.Name = "K";
  struct Case {
    const char* what;
    bool package;
    uint8_t mode;
    bool administrator;
    std::string fileName, caption;
    bool okShown;
    std::string ok, cancel;
    bool cancelDefault, notAdminShown;
  };
  // The note needs both install mode and a user without rights: the first case has such a user but
  // only views, so it stays hidden. In view mode the OK button is hidden and keeps its plain text.
  const Case cases[] = {
      {"view package", true, 0, false, "Z:\\tmp\\Cherokee & co.ztp",
       "View Package - Cherokee & co.ztp - Zentyp", false, "OK", "&Close", true, false},
      {"view keyboard", false, 0, true, "", "View Keyboard - Zentyp", false, "OK", "&Close", true,
       false},
      {"install as administrator", true, 1, true, "C:\\p.ztp", "Install Package - p.ztp - Zentyp",
       true, "&Install", "Cancel", false, false},
      {"install as a user", false, 1, false, "C:\\k.ztx", "Install Keyboard - k.ztx - Zentyp", true,
       "&Install", "Cancel", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset and changed before the form is built, so that the form sees this case's rights and not
    // those of the case before.
    ResetAdministratorCacheForTests();
    machine_->MutableConfig().administrator = c.administrator;
    TfrmViewPackage f(nullptr);
    f.SetTempPath(p.dir);
    if (c.package)
      f.SetPackage(&p.package);
    else
      f.SetKeyboardInfo(info);
    f.SetMode(c.mode);
    // The caption takes the last part of the path, so "C:\p.ztp" shows as "p.ztp". An empty name
    // drops that part together with its dash.
    f.SetFileName(c.fileName);
    EXPECT_EQ(f.Caption(), c.caption);
    // The form is not shown in this test, so isVisible() would be false for every button.
    // isHidden() tells whether the button itself was hidden.
    EXPECT_EQ(!f.cmdOK->isHidden(), c.okShown);
    EXPECT_EQ(f.cmdOK->text().toStdString(), c.ok);
    EXPECT_EQ(f.cmdCancel->text().toStdString(), c.cancel);
    EXPECT_EQ(f.cmdCancel->isDefault(), c.cancelDefault);
    EXPECT_EQ(!f.lblNotAdmin->isHidden(), c.notAdminShown);
    EXPECT_EQ(!f.lblKeyboardsNotAdmin->isHidden(), c.notAdminShown);
    EXPECT_FALSE(f.cmdAbout->isHidden());
  }
}

TEST_F(ViewerTest, TheUsersPageSetsTheHelpContext) {
  UnpackedPackage p;
  p.File("a.ztx", Keyboard("A", 0));
  std::vector<int> contexts;
  std::vector<std::string> switched;
  std::string active;
  bool ownWindow = false;
  // Registered before the call that opens the form, since that call returns only once the form is
  // closed. The checks on the collected values come after it.
  WhenShown([&](TForm& form) {
    auto& f = As<TfrmViewPackage_Zentyp>(form);
    ownWindow = !f.parentWidget() && (f.windowFlags() & Qt::WindowType_Mask) == Qt::Window;
    active = f.pages->ActivePage()->objectName().toStdString();
    contexts.push_back(f.HelpContext());
    for (int tab : {2, 3, 1, 0}) {  // fonts, files, keyboards, details
      // Hidden pages keep their index in the tab bar, and index 1 is a hidden one here. The
      // visible pages 0, 1, 2 and 3 are therefore at 0, 2, 3 and 4.
      f.pages->TabBar()->setCurrentIndex(tab + (tab > 0 ? 1 : 0));
      contexts.push_back(f.HelpContext());
    }
    // The page keys go round the visible pages wherever the focus is.
    f.cmdCancel->setFocus(Qt::OtherFocusReason);
    // Starts on the details page, where the loop above ended. Ctrl+Tab goes to the keyboards and
    // Ctrl+Shift+Tab back; Ctrl+PgUp then wraps round to the files, and Ctrl+PgDn wraps back to
    // the details. Qt reports Shift+Tab as Key_Backtab.
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Tab, Qt::ControlModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_PageUp, Qt::ControlModifier},
        {Qt::Key_PageDown, Qt::ControlModifier}};
    for (auto [key, mods] : keys) {
      test::PressKey(f.focusWidget() ? f.focusWidget() : &f, key, mods);
      switched.push_back(f.pages->ActivePage()->objectName().toStdString());
    }
    f.cmdCancel->click();
  });
  EXPECT_EQ(ShowViewPackageForm(nullptr, &p.package, nullptr, 0, "C:\\p.ztp", p.dir), mrCancel);
  EXPECT_EQ(active, "tabPackageDetails");
  EXPECT_TRUE(ownWindow) << "a window without an owner has its own task-bar entry";
  // The first 1400 is read before any switch. The details page was active then, but gives its own
  // 1401 only when it is switched to, as the last entry shows.
  EXPECT_EQ(contexts, (std::vector<int>{1400, 1403, 1404, 1400, 1401}));
  EXPECT_EQ(switched, (std::vector<std::string>{"tabKeyboards", "tabPackageDetails", "tabFiles",
                                                "tabPackageDetails"}));

  TKeyboardInfo info;
  info.Name = "K";
  int keyboardContext = 0;
  WhenShown([&](TForm& form) {
    auto& f = As<TfrmViewPackage>(form);
    active = f.pages->ActivePage()->objectName().toStdString();
    // There is just one visible page, so no tab change can trigger the handler; it is called
    // directly.
    f.pagesChange();  // as when the user picks the page
    keyboardContext = f.HelpContext();
    f.cmdOK->click();
  });
  EXPECT_EQ(ShowViewPackageForm(nullptr, nullptr, &info, 1, "C:\\k.ztx", ""), mrOk);
  EXPECT_EQ(active, "tabKeyboard");
  EXPECT_EQ(keyboardContext, 1402);
}

TEST_F(ViewerTest, TheAboutBoxOpensOverTheViewer) {
  QWidget* aboutOwner = nullptr;
  QWidget* viewer = nullptr;
  WhenShown([&](TForm& form) {
    viewer = &form;
    // Has to be set before the click below, which does not return until the about box has been
    // closed.
    WhenShown([&](TForm& about) {
      aboutOwner = As<TfrmAbout_Zentyp>(about).parentWidget();
      about.SetModalResult(mrOk);
    });
    As<TfrmViewPackage>(form).cmdAbout->click();
    form.SetModalResult(mrCancel);
  });
  // With neither a package nor a keyboard the form still opens, which is enough for its about
  // button.
  EXPECT_EQ(ShowViewPackageForm(nullptr, nullptr, nullptr, 0, "", ""), mrCancel);
  EXPECT_EQ(aboutOwner, viewer);
}

TEST_F(ViewerTest, OnlyTheReadmeOpensInside) {
  UnpackedPackage p;
  p.package.Options().SetReadmeFile(
      p.File("readme.htm", "<p>Readme <a href=\"https://example.invalid/\">web</a></p>"));
  TfrmViewPackage f(nullptr);
  f.SetTempPath(p.dir);
  f.SetPackage(&p.package);
  // Stands in for a click on the link. The address goes to the launcher while the browser stays on
  // the readme, whose location is given as a Windows path.
  emit f.webReadme->anchorClicked(QUrl("https://example.invalid/"));
  EXPECT_EQ(f.webReadme->LocationURL(), p.dir + "readme.htm");
  EXPECT_EQ(f.webReadme->toPlainText().toStdString(), "Readme web");
  ASSERT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.starts[0].argv.back(), "https://example.invalid/");
}

TEST_F(ViewerTest, SourceFilesGetTheirMessageAndOtherFilesNothing) {
  EXPECT_TRUE(ViewFile("C:\\src\\kbd.ztn"));
  // The extension is matched without regard to case. The true result means that the file was dealt
  // with, here by a message alone.
  EXPECT_TRUE(ViewFile("C:\\src\\pkg.ZPS"));
  EXPECT_FALSE(ViewFile("C:\\src\\notes.txt"));
  const std::vector<std::string> texts = prompter_.Texts();
  ASSERT_EQ(texts.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a test for a prefix.
  EXPECT_EQ(texts[0].rfind("This is a keyboard source file.", 0), 0u);
  EXPECT_EQ(texts[1].rfind("This is a keyboard package source file.", 0), 0u);
  for (const std::string& t : texts)
    EXPECT_NE(t.find(SZentypWebsite), std::string::npos);
}

TEST_F(ViewerTest, APackageArchiveIsShownAndItsFolderRemoved) {
  const std::string inf = test::PackageInfWriter()
                              .Info("Name", "Zipped & <b>pack</b>", "")
                              .File("The keyboard", "k.ztx")
                              .File("The readme", "readme.htm")
                              .Package("ReadMeFile", "readme.htm")
                              .Build();
  const std::string archive = machine_.Scratch("pack.ztp");
  // The description sits in a folder, in upper case, and the readme lies outside that folder, yet
  // the description names both files without a path. One entry is compressed and the others are
  // stored, so both ways of unpacking are used.
  test::ZipWriter()
      .Folder("pkg/")
      .Deflated("pkg/ZTP.INF", inf)
      .Stored("pkg/k.ztx", Keyboard("Zipped", 0))
      .Stored("readme.htm", "<p>Zipped readme</p>")
      .WriteTo(archive);
  std::vector<std::string> pages;
  std::string caption, readme, name;
  WhenShown([&](TForm& form) {
    auto& f = As<TfrmViewPackage>(form);
    // Read while the form is open; the temporary folder and the form are gone when ViewFile
    // returns.
    pages = VisiblePages(f);
    caption = f.Caption();
    readme = f.webReadme->toPlainText().toStdString();
    name = f.DetailEdit(0)->Text();
    form.SetModalResult(mrCancel);
  });
  ViewFile(WindowsPath(archive));
  EXPECT_EQ(caption, "View Package - pack.ztp - Zentyp");
  EXPECT_EQ(pages, (std::vector<std::string>{"tabPackageDetails", "tabKeyboards", "tabFonts",
                                             "tabFiles"}));
  EXPECT_EQ(readme, "Zipped readme");
  EXPECT_EQ(name, "Zipped & <b>pack</b>");
  EXPECT_TRUE(TempFolders().empty());
}

TEST_F(ViewerTest, ABrokenArchiveRaisesAndLeavesNoTemporaryFolder) {
  struct Case {
    const char* what;
    std::string archive;
    std::string message;
  };
  // The cases fail at successive stages: opening the archive, finding the description, and finding
  // a file the description lists.
  const Case cases[] = {
      {"not an archive", "not a zip", SUnzipFailed},
      {"no description", test::ZipWriter().Stored("k.ztx", "x").Build(),
       "The file ztp.inf was not found in this archive."},
      {"a listed file missing",
       test::ZipWriter()
           .Stored("ztp.inf", test::PackageInfWriter().File("Missing", "missing.ztx").Build())
           .Build(),
       "The file 'missing.ztx' does not exist in the archive."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = machine_.Scratch("broken.ztp");
    test::WriteHostFile(archive, c.archive);
    try {
      ViewFile(WindowsPath(archive));
      // Records the failure without throwing, so the check for leftover folders and the remaining
      // cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // The folder has to go on the way out of an exception too, not just after a form was closed.
    EXPECT_TRUE(TempFolders().empty());
  }
}

TEST_F(ViewerTest, AKeyboardFileThatCannotBeReadOpensWithNoPage) {
  // The good file is the control: it shows that the empty page list of the bad one comes from its
  // content and not from the way the file is opened.
  for (bool good : {true, false}) {
    const std::string file = machine_.Scratch(good ? "good.ztx" : "bad.ztx");
    test::WriteHostFile(file, good ? Keyboard("Good", 0) : "junk");
    std::vector<std::string> pages;
    std::string nameShown;
    WhenShown([&](TForm& form) {
      auto& f = As<TfrmViewPackage>(form);
      pages = VisiblePages(f);
      nameShown = f.editName->Text();
      f.cmdCancel->click();
    });
    // Unlike a broken package, an unreadable keyboard raises nothing: the form opens without
    // pages, and the result is true in both cases.
    EXPECT_TRUE(ViewFile(WindowsPath(file))) << "shown";
    EXPECT_EQ(pages, good ? std::vector<std::string>{"tabKeyboard"} : std::vector<std::string>{});
    EXPECT_EQ(nameShown, good ? "Good" : "");
  }
}

}  // namespace
}  // namespace zt
