// One picture of each dialog as it opens: the window has its size and drew something, and
// every text shows whole or elided with its tooltip, names holding "&" and markup as they are.
// With ZT_SCREENSHOT_DIR set, the pictures are saved there as PNG files to be looked at (run
// under a real X server for the real fonts and frames).
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

#include "core/keyboard_info.h"
#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "core/system_services.h"
#include "core/ztp_inf_file.h"
#include "forms/page_control.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/temp_files.h"
#include "shell/form_loader.h"
#include "shell/forms/zentyp_forms.h"
#include "tests/support/font_writer.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/unpacked_package.h"
#include "tests/support/ztx_writer.h"
#include "tests/support_qt/form_helpers.h"
#include "tests/support_qt/texts_shown.h"

namespace zt {
namespace {

using test::WithDisplay;

struct Shot {
  const char* name;
  std::function<int()> open;
  QSize clientSize;
  // Names the window shows, on one of its pages at least.
  std::vector<std::string> names = {};
};

TEST(FormsScreenshotTest, EachDialogOpensAtItsSizeAndDraws) {
  test::ScopedPlatform machine(WithDisplay());
  test::InstallScriptedPrompter();
  ZTShellPath = "C:\\Zentyp\\ztshell.exe";
  // The viewer's install mode for a user who is not an administrator shows its note.
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(regnames::SRegKey_Zentyp60, true);
  }
  machine->MutableConfig().administrator = false;
  ResetAdministratorCacheForTests();
  test::WriteHostFile(HostPath("C:\\Zentyp\\zlicence.htm"),
                      test::ReadHostFile(ZT_SOURCE_DIR "/help/zlicence.htm"));
  bool out = false;
  // The install confirmation of a keyboard with a message, and of a package with readme and
  // picture, with names holding "&" and markup.
  TKeyboardInfo keyboard;
  keyboard.Name = "Cherokee Phonetic & <b>Syllabary</b> with a long name that runs on and on";
  keyboard.Copyright =
      "(c) 2026 Someone & Co., for the Cherokee Nation and its speakers everywhere, with thanks "
      "to all who helped";
  keyboard.Message = "Type the syllables phonetically.\r\nSee <the> help & the readme.";
  keyboard.Encodings = 0x02;
  keyboard.HotKey = 0x60000 | 'C';
  keyboard.LanguageID = 0x045C;
  test::UnpackedPackage unpacked;
  const std::string& temp = unpacked.dir;
  TZTPInfFile& package = unpacked.package;
  package.Options().SetReadmeFile(unpacked.File("readme.htm", std::nullopt));
  package.Options().SetGraphicFile(unpacked.File("package.bmp", std::nullopt));
  test::WriteHostFile(HostPath(temp + "readme.htm"),
                      "<h3>Cherokee &amp; friends</h3><p>These keyboards type the "
                      "<a href=\"https://example.invalid/\">syllabary</a>.</p>");
  QImage picture(142, 252, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); y++)
    for (int x = 0; x < picture.width(); x++)
      picture.setPixelColor(x, y, QColor(40 + x, 80 + y / 2, 160));
  picture.save(QString::fromStdString(HostPath(temp + "package.bmp")), "BMP");
  package.Info().SetDesc("Name", "Cherokee Keyboards & <i>Fonts</i>");
  package.Info().SetDesc("Version", "1.0");
  package.Info().SetDesc("Author",
                         "Someone & <b>Others</b> of the Cherokee Language Technology Committee");
  package.Info().SetDesc("Website", "https://example.invalid/cherokee");
  package.Info().SetURL("Website", "https://example.invalid/cherokee");
  // The viewer of the same package, with keyboards and a font, and of the keyboard.
  unpacked.File("cherokee-phonetic-with-a-long-file-name.ztx",
                test::ZtxWriter().Texts("Cherokee & <b>Phonetic</b>", "(c) Someone", "Hi").Build(),
                "The phonetic keyboard");
  unpacked.File("syllabary.ztx", "damaged", "The syllabary keyboard");
  unpacked.File("Cherokee.ttf",
                test::FontWriter().Names("Cherokee Sans", "Regular", "Cherokee Sans").Build(),
                "A font for the syllabary");
  const Shot shots[] = {
      {"view_package",
       [&] { return ShowViewPackageForm(nullptr, &package, nullptr, 0, "C:\\pkg.ztp", temp); },
       {437, 365},
       {"Cherokee Keyboards & <i>Fonts</i>", "Cherokee & <b>Phonetic</b>",
        "cherokee-phonetic-with-a-long-file-name.ztx"}},
      {"view_install_keyboard",
       [&] { return ShowViewPackageForm(nullptr, nullptr, &keyboard, 1, "C:\\kbd.ztx", ""); },
       {437, 365},
       {keyboard.Name, keyboard.Copyright}},
      {"install_keyboard",
       [&] { return ShowInstallForm(nullptr, nullptr, &keyboard, "C:\\kbd.ztx", ""); },
       {437, 340},
       {keyboard.Name, keyboard.Copyright}},
      {"install_package",
       [&] { return ShowInstallForm(nullptr, &package, nullptr, "C:\\pkg.ztp", temp); },
       {537, 340},
       {"Cherokee Keyboards & <i>Fonts</i>"}},
      {"about", [] { return ShowAboutForm(nullptr, [](QObject*) {}); }, {342, 233}},
      {"html",
       [] {
         ShowLicence(nullptr);
         return 0;
       },
       {477, 317}},
      {"regist", [&] { return ShowAssociateForm(nullptr, out); }, {265, 121}},
      {"uninstall_keyboard",
       [] { return ShowUninstallKeyboardForm(nullptr, false, "Cherokee Phonetic"); },
       {377, 133}},
      {"uninstall_package",
       [&] {
         return ShowUninstallPackageForm(nullptr, true, "Cherokee Keyboards", "Cherokee Phonetic",
                                         true, out);
       },
       {377, 0}},  // a third line of the question, with some fonts, grows it
      {"uninstall_product",
       [&] { return ShowUninstallProductForm(nullptr, 6, true, out); },
       {377, 133}},
      // Grows downward to hold the question (height 0: at least the drawn one).
      {"uninstall_long_name",
       [&] {
         return ShowUninstallPackageForm(
             nullptr, true,
             "Cherokee & <b>Sequoyah</b> Keyboards for the Eastern Band, the United Keetoowah "
             "Band and the Cherokee Nation, with Syllabary and Phonetic Layouts",
             "Cherokee Phonetic", true, out);
       },
       {377, 0},
       {"Cherokee & <b>Sequoyah</b> Keyboards"}},
  };
  const char* dir = std::getenv("ZT_SCREENSHOT_DIR");
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    QImage image;
    QTimer::singleShot(50, [&] {
      auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
      if (!form) return ADD_FAILURE() << "no window came up";
      QApplication::processEvents();
      image = form->grab().toImage();
      if (dir) {
        // Give a window manager time to frame and paint the window.
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        form->grab().save(QString("%1/%2.png").arg(dir, shot.name));
        // The whole screen too, with the window manager's frame where there is one.
        if (QScreen* screen = form->screen())
          screen->grabWindow(0).save(QString("%1/%2_screen.png").arg(dir, shot.name));
      }
      // Each page of the viewer; a name need be on one page only.
      auto* viewer = qobject_cast<TfrmViewPackage*>(form);
      std::vector<TTabSheet*> pages;
      if (viewer)
        for (TTabSheet* page : viewer->pages->Pages())
          if (viewer->pages->TabVisible(page)) pages.push_back(page);
      test::NamesOnSomePage names(shot.names);
      for (size_t i = 0; i < std::max<size_t>(pages.size(), 1); i++) {
        std::string where = shot.name;
        if (!pages.empty()) {
          viewer->pages->SetActivePage(pages[i]);
          QApplication::processEvents();
          where += "_" + pages[i]->objectName().toStdString();
          if (dir) form->grab().save(QString("%1/%2.png").arg(dir, where.c_str()));
        }
        test::ExpectTextsShown(*form, where);
        names.Look(*form);
      }
      names.ExpectAllSeen(shot.name);
      form->SetModalResult(mrCancel);
    });
    shot.open();
    ASSERT_FALSE(image.isNull());
    QSize drawn = image.size() / image.devicePixelRatio();
    EXPECT_EQ(drawn.width(), shot.clientSize.width());
    if (shot.clientSize.height() > 0)
      EXPECT_EQ(drawn.height(), shot.clientSize.height());
    else
      EXPECT_GE(drawn.height(), 133);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3)
        colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4u) << "the window drew nothing";
  }
}

}  // namespace
}  // namespace zt
