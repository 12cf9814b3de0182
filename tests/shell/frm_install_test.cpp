// The install confirmation, on the offscreen platform: what it shows for a keyboard and for a
// package unpacked into a temporary folder, and what its buttons and links do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/hotkeys.h"
#include "core/package_info.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "core/ztp_inf_file.h"
#include "forms/controls.h"
#include "forms/edit.h"
#include "forms/image.h"
#include "forms/panel.h"
#include "install/form_loader.h"
#include "platform/paths.h"
#include "platform/qt/web_browser.h"
#include "platform/registry/registry.h"
#include "platform/temp_files.h"
#include "shell/form_loader.h"
#include "shell/forms/frm_install.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/unpacked_package.h"
#include "tests/support_qt/form_helpers.h"

namespace zt {
namespace {

using test::As;
using test::WhenShown;

using test::UnpackedPackage;

// Encodes a plain 40 by 60 image in memory in the named format. The package test finds that size
// again as the loaded picture's own size, as distinct from the size it is stretched to on the
// form.
std::string PictureBytes(const char* format) {
  QImage image(40, 60, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

// The detail rows as "caption=text".
std::vector<std::string> Rows(const TfrmInstall& f) {
  std::vector<std::string> rows;
  // The first slot without an edit ends the list, so slots must be filled from 0 without gaps for
  // a row to be seen here. The slot limit keeps the loop from asking for an index past the last
  // one.
  for (int i = 0; i < TfrmInstall::kDetailSlots && f.DetailEdit(i); i++)
    rows.push_back(f.DetailLabel(i)->Caption() + "=" + f.DetailEdit(i)->Text());
  return rows;
}

// Members are built in declaration order, so the scoped platform stands before the prompter and
// the launcher are installed, and it is destroyed after the destructor's body has run. The fixture
// holds those two by reference only and does not own them.
class InstallFormTest : public testing::Test {
 protected:
  InstallFormTest()
      : machine_(test::WithDisplay()),
        prompter_(test::InstallScriptedPrompter()),
        launcher_(test::InstallRecordingLauncher()) {
    // The viewer's install mode asks whether the user is an administrator.
    ResetAdministratorCacheForTests();
    // Gives each test the all-users product key to start with.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(regnames::SRegKey_Zentyp60, true);
  }
  // The second reset keeps an answer cached under this test's platform from reaching the next
  // test.
  ~InstallFormTest() override { ResetAdministratorCacheForTests(); }

  test::ScopedPlatform machine_;
  test::ScriptedPrompter& prompter_;
  test::RecordingLauncher& launcher_;
};

TEST_F(InstallFormTest, AKeyboardShowsItsRowsAndItsMessageAsPlainText) {
  struct Case {
    TKeyboardInfo info;
    std::vector<std::string> rows;
  };
  TKeyboardInfo full;
  // The ampersand and the tags come back unchanged in the expected row, so the value must be
  // treated neither as an accelerator nor as markup.
  full.Name = "Key & <b>board</b>";
  full.Copyright = "(c) Someone";
  full.Message = "Line one\r\n<i>two</i> & more";
  // The two low bits name the encodings: 0x03 gives "Code Page/Custom, Unicode", while 0x02 in the
  // bare keyboard below gives "Unicode" alone.
  full.Encodings = 0x03;
  full.HotKey = 0x20000 | 'K';
  // A Windows language identifier with primary language 7 and sublanguage 1: (1 << 10) + 7 =
  // 0x0407, German as used in Germany.
  full.LanguageID = 0x0407;
  // Fields left at their defaults must give no row at all, not an empty one: only the name and the
  // encodings remain.
  TKeyboardInfo bare;
  bare.Name = "Bare";
  bare.Encodings = 0x02;
  const Case cases[] = {
      {full,
       {"Name=Key & <b>board</b>", "Copyright=(c) Someone", "Encodings=Code Page/Custom, Unicode",
        "Default hotkey=" + HotkeyAsString(full.HotKey), "Associated language=German (Germany)"}},
      {bare, {"Name=Bare", "Encodings=Unicode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info.Name);
    TfrmInstall f(nullptr);
    f.SetTempPath("");
    f.SetKeyboardInfo(c.info);
    f.SetFileName("C:\\kbd.ztx");
    EXPECT_EQ(f.size(), QSize(437, 340));
    EXPECT_EQ(f.lblTitle->Caption(), "Install Keyboard");
    // The form is never shown here, so isVisible() would be false for every child. isHidden()
    // still tells an explicitly hidden control from one that would appear with the form.
    EXPECT_FALSE(f.imgKeyboardIcon->isHidden());
    EXPECT_TRUE(f.imgPackageIcon->isHidden());
    EXPECT_TRUE(f.panPackageImageHolder->isHidden());
    EXPECT_EQ(Rows(f), c.rows);
    // The message alone decides whether the notes heading and its panel appear, so the two are
    // checked against the same flag.
    const bool message = !c.info.Message.empty();
    EXPECT_EQ(f.panReadme->isHidden(), !message);
    EXPECT_EQ(f.lblPackageNotes->isHidden(), !message);
    if (message) {
      EXPECT_FALSE(f.memoReadme->isHidden());
      EXPECT_TRUE(f.webReadme->isHidden());
      // The CR LF pair must become one line break, and the tags must stay readable text.
      EXPECT_EQ(f.memoReadme->toPlainText().toStdString(), "Line one\n<i>two</i> & more");
    }
    // Without the picture the information takes the whole width; rows 20 pixels apart, their
    // texts reaching its right edge, with no link.
    EXPECT_EQ(f.panInformation->width(), 437);
    for (int i = 0; i < static_cast<int>(c.rows.size()); i++) {
      // For the third row, i = 2, the label starts at y = 8 + 40 = 48. With edits 16 high, a step
      // of 20 leaves 4 pixels between them.
      EXPECT_EQ(f.DetailLabel(i)->geometry().topLeft(), QPoint(8, 8 + 20 * i));
      // QRect::right() is the last pixel inside the rectangle, x + width - 1, so one is added to
      // compare it with a width.
      EXPECT_EQ(f.DetailEdit(i)->geometry().right() + 1, 437);
      EXPECT_EQ(f.DetailEdit(i)->height(), 16);
      EXPECT_TRUE(f.DetailEdit(i)->Hint().empty());
      EXPECT_EQ(f.DetailEdit(i)->focusPolicy(), Qt::ClickFocus) << "Tab passes the values by";
    }
  }
}

TEST_F(InstallFormTest, APackageShowsReadmePictureAndSixOfItsEntries) {
  UnpackedPackage p;
  p.package.Options().SetReadmeFile(p.File("readme.htm", "<p>Read <b>me</b></p>"));
  p.package.Options().SetGraphicFile(p.File("picture.bmp", PictureBytes("BMP")));
  // One entry more than the form shows: the seventh must be dropped without disturbing the first
  // six.
  for (int i = 1; i <= 7; i++)
    p.package.Info().SetDesc("Entry " + std::to_string(i), "Value " + std::to_string(i));
  // The address is tied to its entry by the caption, so it belongs to "Entry 2", which is slot 1
  // on the form.
  p.package.Info().SetURL("Entry 2", "https://example.invalid/site");

  TfrmInstall f(nullptr);
  // The readme and the picture lie in the unpacked folder, so the form is given that folder before
  // the package that names them.
  f.SetTempPath(p.dir);
  f.SetPackage(&p.package);
  EXPECT_EQ(f.lblTitle->Caption(), "Install Package");
  EXPECT_TRUE(f.imgKeyboardIcon->isHidden());
  EXPECT_FALSE(f.imgPackageIcon->isHidden());
  // The picture makes the window 100 pixels wider and takes 150 of them on the left.
  EXPECT_EQ(f.size(), QSize(537, 340));
  EXPECT_FALSE(f.panPackageImageHolder->isHidden());
  EXPECT_EQ(f.panPackageImageHolder->geometry(), QRect(0, 0, 150, 266));
  EXPECT_EQ(f.imgPackage->Picture().size(), QSize(40, 60));
  EXPECT_EQ(f.imgPackage->size(), QSize(140, 250)) << "stretched inside the lowered bevel";
  // The information gets what the picture leaves: 537 - 150 = 387 pixels, starting at x = 150.
  EXPECT_EQ(f.panInformation->geometry(), QRect(150, 0, 387, 266));
  EXPECT_EQ(f.panReadme->geometry(), QRect(4, 152, 378, 106));
  EXPECT_FALSE(f.webReadme->isHidden());
  EXPECT_TRUE(f.memoReadme->isHidden());
  EXPECT_EQ(f.webReadme->toPlainText().toStdString(), "Read me");
  // mapTo gives the button's corner in form coordinates, (379, 307). The expected value is written
  // from the right and bottom edges, so it shows that the button follows the wider window.
  EXPECT_EQ(f.cmdInstall->mapTo(&f, QPoint(0, 0)), QPoint(537 - 162 + 4, 340 - 40 + 7));

  const std::vector<std::string> six = {"Entry 1=Value 1", "Entry 2=Value 2", "Entry 3=Value 3",
                                        "Entry 4=Value 4", "Entry 5=Value 5", "Entry 6=Value 6"};
  EXPECT_EQ(Rows(f), six);
  TEdit* link = f.DetailEdit(1);
  EXPECT_EQ(link->Hint(), "https://example.invalid/site");
  EXPECT_EQ(link->toolTip().toStdString(), "https://example.invalid/site");
  EXPECT_EQ(link->palette().color(QPalette::Text), QColor(0, 0, 255));
  EXPECT_TRUE(link->font().underline());
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(f.DetailEdit(0)->font().underline());
  // Edit positions are relative to their parent, so the right edge is the 387 of the information
  // panel and not the 537 of the form.
  EXPECT_EQ(link->geometry().right() + 1, 387);

  // A click on a plain row does nothing; on the link it opens the address.
  test::Click(f.DetailEdit(0));
  // Checked before the link is clicked, so that the single start counted afterwards can only come
  // from the link.
  EXPECT_TRUE(launcher_.starts.empty());
  test::Click(link);
  ASSERT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.starts[0].argv.back(), "https://example.invalid/site");
}

TEST_F(InstallFormTest, AMissingUnreadableOrNotPlainReadmeOrPictureCountsAsNone) {
  struct Case {
    const char* what;
    std::string readme, picture;
    // nullopt lists the name without putting a file in the folder, which differs from a file with
    // unusable content.
    std::optional<std::string> readmeBytes, pictureBytes;
  };
  // A picture that does decode, so in the last case only the folder part of its name can be the
  // reason for not showing it.
  const std::string png = PictureBytes("PNG");
  const Case cases[] = {
      {"none listed", "", "", std::nullopt, std::nullopt},
      {"listed but not unpacked", "readme.htm", "pic.png", std::nullopt, std::nullopt},
      {"a picture that does not decode", "", "pic.png", std::nullopt, "not a picture"},
      // Package content naming files beside the package's folder, which exist there.
      {"a folder part", "..\\outside\\readme.htm", "..\\outside\\pic.png", "outside", png},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnpackedPackage p;
    if (!c.readme.empty()) p.package.Options().SetReadmeFile(p.File(c.readme, c.readmeBytes));
    if (!c.picture.empty()) p.package.Options().SetGraphicFile(p.File(c.picture, c.pictureBytes));
    p.package.Info().SetDesc("Name", "Pack");
    TfrmInstall f(nullptr);
    f.SetTempPath(p.dir);
    f.SetPackage(&p.package);
    // The narrow size shows that no room is kept for a picture that could not be used.
    EXPECT_EQ(f.size(), QSize(437, 340));
    EXPECT_TRUE(f.panPackageImageHolder->isHidden());
    EXPECT_TRUE(f.panReadme->isHidden());
    EXPECT_TRUE(f.lblPackageNotes->isHidden());
    EXPECT_TRUE(f.webReadme->toPlainText().isEmpty());
    EXPECT_EQ(Rows(f), std::vector<std::string>{"Name=Pack"});
    EXPECT_EQ(f.DetailEdit(0)->geometry().right() + 1, 437);
  }
}

TEST_F(InstallFormTest, OnlyTheReadmeOpensInsideAndOtherLinksGoOut) {
  UnpackedPackage p;
  p.package.Options().SetReadmeFile(p.File("Readme.htm",
                                           "<p>Readme <a href=\"other.htm\">other</a> <a "
                                           "href=\"https://example.invalid/\">web</a></p>"));
  // The page exists in the folder, so its staying closed cannot be put down to a missing file.
  p.File("other.htm", "<p>Other page</p>");
  std::string location, text;
  // Has to be registered before ShowInstallForm, which returns only once the form has a modal
  // result. The callback sets that result last, after copying what the checks below need.
  WhenShown([&](TForm& form) {
    TWebBrowser* web = As<TfrmInstall>(form).webReadme;
    emit web->anchorClicked(QUrl("https://example.invalid/"));
    emit web->anchorClicked(QUrl("other.htm"));
    location = web->LocationURL();
    text = web->toPlainText().toStdString();
    form.SetModalResult(mrCancel);
  });
  EXPECT_EQ(ShowInstallForm(nullptr, &p.package, nullptr, "C:\\p.ztp", p.dir), mrCancel);
  // The file name is appended directly, so p.dir ends with a separator.
  EXPECT_EQ(location, p.dir + "Readme.htm");
  EXPECT_EQ(text, "Readme other web");
  ASSERT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.starts[0].argv.back(), "https://example.invalid/");
  // The other local page went to OpenURL too, which opens only web and mail addresses.
  EXPECT_EQ(prompter_.Texts(),
            std::vector<std::string>{"Cannot activate browser or email program for this URL."});
}

TEST_F(InstallFormTest, ButtonsEscapeAndTheTitleBarGiveTheirResults) {
  struct Case {
    const char* what;
    std::function<void(TfrmInstall&)> act;
    int result;
  };
  const Case cases[] = {
      {"install", [](TfrmInstall& f) { f.cmdInstall->click(); }, mrOk},
      {"cancel", [](TfrmInstall& f) { f.cmdCancel->click(); }, mrCancel},
      {"advanced", [](TfrmInstall& f) { f.cmdAdvanced->click(); }, mrYes},
      {"escape", [](TfrmInstall& f) { test::PressEscape(f); }, mrCancel},
      {"close", [](TfrmInstall& f) { f.close(); }, mrCancel},
  };
  TKeyboardInfo info;
  info.Name = "Kbd";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool ownWindow = false, isDefault = false;
    WhenShown([&](TForm& form) {
      auto& f = As<TfrmInstall>(form);
      // The type bits are compared as a whole because Qt::Dialog contains the Qt::Window bit:
      // testing that bit alone would accept a dialog too.
      ownWindow = f.isWindow() && !f.parentWidget() &&
                  (f.windowFlags() & Qt::WindowType_Mask) == Qt::Window;
      isDefault = f.cmdInstall->isDefault();
      // Comes last because it ends the form; the flags above must be read while the window is
      // still up.
      c.act(f);
    });
    EXPECT_EQ(ShowInstallForm(nullptr, nullptr, &info, "C:\\kbd.ztx", ""), c.result);
    EXPECT_TRUE(ownWindow) << "a window without an owner has its own task-bar entry";
    EXPECT_TRUE(isDefault);
  }
  // With an owner it is that window's dialog.
  QWidget owner;
  bool dialog = false;
  WhenShown([&](TForm& form) {
    dialog =
        form.parentWidget() == &owner && (form.windowFlags() & Qt::WindowType_Mask) == Qt::Dialog;
    form.SetModalResult(mrOk);
  });
  EXPECT_EQ(ShowInstallForm(&owner, nullptr, &info, "C:\\kbd.ztx", ""), mrOk);
  EXPECT_TRUE(dialog);
}

// The keyboard is set after the package and still must not replace its title, rows or notes, so
// the package wins whatever comes later.
TEST_F(InstallFormTest, APackageAndAKeyboardTogetherShowThePackage) {
  UnpackedPackage p;
  p.package.Info().SetDesc("Name", "The package");
  TKeyboardInfo info;
  info.Name = "The keyboard";
  info.Message = "kbd message";
  TfrmInstall f(nullptr);
  f.SetTempPath(p.dir);
  f.SetPackage(&p.package);
  f.SetKeyboardInfo(info);
  EXPECT_EQ(f.lblTitle->Caption(), "Install Package");
  EXPECT_EQ(Rows(f), std::vector<std::string>{"Name=The package"});
  EXPECT_TRUE(f.memoReadme->toPlainText().isEmpty());
}

// The installers' confirmation over the shell's real windows.
TEST_F(InstallFormTest, ShowInstallDialogFollowsTheAdvancedInstallOption) {
  RegisterFormLoader();
  // Only the value "1" goes straight to the advanced window; a missing value, "0" and "yes" begin
  // with the plain one. The Advanced button's own mrYes never reaches the caller: in the fifth
  // case the second window opens and its mrCancel is what comes back.
  struct Case {
    const char* option;                // null: no value
    std::vector<std::string> buttons;  // pressed in the windows as they come up
    std::vector<std::string> windows;
    int result;
  };
  const Case cases[] = {
      {nullptr, {"cmdInstall"}, {"frmInstall"}, mrOk},
      {"0", {"cmdCancel"}, {"frmInstall"}, mrCancel},
      {"1", {"cmdCancel"}, {"frmViewPackage"}, mrCancel},
      {"1", {"cmdOK"}, {"frmViewPackage"}, mrOk},
      {nullptr, {"cmdAdvanced", "cmdCancel"}, {"frmInstall", "frmViewPackage"}, mrCancel},
      {"yes", {"cmdAdvanced", "cmdOK"}, {"frmInstall", "frmViewPackage"}, mrOk},
  };
  TKeyboardInfo info;
  info.Name = "Kbd";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.option ? c.option : "(none)") << " " << c.buttons[0]);
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
    // The cases share one registry, so a value left by the case before has to be deleted: the
    // fifth case follows one that wrote "1".
    if (c.option)
      reg.WriteString("use advanced install", c.option);
    else
      reg.DeleteValue("use advanced install");
    std::vector<std::string> windows;
    // Held in a std::function captured by reference so that it can call itself; it must outlive
    // the dialog call below.
    std::function<void(size_t)> press = [&](size_t i) {
      // The index is captured by value because press has returned by the time the window appears.
      WhenShown([&, i](TForm& form) {
        windows.push_back(form.objectName().toStdString());
        // The handler for the next window is set before the click that leads to it.
        if (i + 1 < c.buttons.size()) press(i + 1);
        auto* button = form.findChild<QPushButton*>(QString::fromStdString(c.buttons[i]));
        ASSERT_NE(button, nullptr) << c.buttons[i];
        button->click();
      });
    };
    press(0);
    EXPECT_EQ(ShowInstallDialog(nullptr, &info, "C:\\kbd.ztx", ""), c.result);
    EXPECT_EQ(windows, c.windows);
  }
}

}  // namespace
}  // namespace zt
