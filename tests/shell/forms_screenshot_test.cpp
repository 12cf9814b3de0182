// One picture of each dialog as it opens: the window has its size and drew something. With
// ZT_SCREENSHOT_DIR set, the pictures are saved there as PNG files to be looked at (run under
// a real X server for the real fonts and frames).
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
#include "core/shell_path.h"
#include "core/ztp_inf_file.h"
#include "platform/paths.h"
#include "platform/temp_files.h"
#include "shell/form_loader.h"
#include "shell/forms/zentyp_forms.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support_qt/form_helpers.h"

namespace zt {
namespace {

using test::WithDisplay;

struct Shot {
  const char* name;
  std::function<int()> open;
  QSize clientSize;
};

TEST(FormsScreenshotTest, EachDialogOpensAtItsSizeAndDraws) {
  test::ScopedPlatform machine(WithDisplay());
  test::InstallScriptedPrompter();
  ZTShellPath = "C:\\Zentyp\\ztshell.exe";
  test::WriteHostFile(HostPath("C:\\Zentyp\\zlicence.htm"),
                      test::ReadHostFile(ZT_SOURCE_DIR "/help/zlicence.htm"));
  bool out = false;
  // The install confirmation of a keyboard with a message, and of a package with readme and
  // picture, with names holding "&" and markup.
  TKeyboardInfo keyboard;
  keyboard.Name = "Cherokee Phonetic & <b>Syllabary</b> with a long name that runs on and on";
  keyboard.Copyright = "(c) 2026 Someone & Co.";
  keyboard.Message = "Type the syllables phonetically.\r\nSee <the> help & the readme.";
  keyboard.Encodings = 0x02;
  keyboard.HotKey = 0x60000 | 'C';
  keyboard.LanguageID = 0x045C;
  const std::string temp = IncludeTrailingBackslash(CreateTempDir("ztp"));
  TZTPInfFile package;
  package.FileName = temp + "ztp.inf";
  for (const char* name : {"readme.htm", "package.bmp"}) {
    auto file = std::make_unique<TPackageSubFile>(&package);
    file->SetFileName(name);
    package.Files().Add(std::move(file));
  }
  package.Options().SetReadmeFile(package.Files()[0]);
  package.Options().SetGraphicFile(package.Files()[1]);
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
  package.Info().SetDesc("Author", "Someone");
  package.Info().SetDesc("Website", "https://example.invalid/cherokee");
  package.Info().SetURL("Website", "https://example.invalid/cherokee");
  const Shot shots[] = {
      {"install_keyboard",
       [&] { return ShowInstallForm(nullptr, nullptr, &keyboard, "C:\\kbd.ztx", ""); },
       {437, 340}},
      {"install_package",
       [&] { return ShowInstallForm(nullptr, &package, nullptr, "C:\\pkg.ztp", temp); },
       {537, 340}},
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
       {377, 133}},
      {"uninstall_product",
       [&] { return ShowUninstallProductForm(nullptr, 6, true, out); },
       {377, 133}},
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
      form->SetModalResult(mrCancel);
    });
    shot.open();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size() / image.devicePixelRatio(), shot.clientSize);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3)
        colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4u) << "the window drew nothing";
  }
}

}  // namespace
}  // namespace zt
