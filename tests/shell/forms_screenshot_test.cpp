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
#include <set>

#include "core/shell_path.h"
#include "platform/paths.h"
#include "shell/form_loader.h"
#include "shell/forms/zentyp_forms.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"

namespace zt {
namespace {

PlatformConfig WithDisplay() {
  PlatformConfig config;
  config.hasDisplay = true;
  return config;
}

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
  const Shot shots[] = {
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
       {377, 0}},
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
