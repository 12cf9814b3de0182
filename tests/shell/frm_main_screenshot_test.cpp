// Pictures of the configuration window on each page at its client size, with names that hold
// "&" and markup and a long one, as an administrator and as a user: each text shows whole or
// elided with its tooltip, the names as they are. With ZT_SCREENSHOT_DIR set they are saved
// there to be looked at (see docs/forms.md).
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <cstdlib>
#include <set>

#include "forms/page_control.h"
#include "install/install_file.h"
#include "platform/paths.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support/ztx_writer.h"
#include "tests/support_qt/texts_shown.h"

namespace zt {
namespace {

class MainWindowScreenshot : public test::MainWindowTest {
 protected:
  static constexpr const char* kAmpersand = "Greek & <b>Polytonic</b>";
  static constexpr const char* kLong =
      "A keyboard with a very long name that does not fit in the list at all";
  static constexpr const char* kAddin = "Spelling & <i>grammar</i>";

  static void Install(const std::string& file, const std::string& name, int32_t codePage) {
    test::WriteHostFile(HostPath(file), test::ZtxWriter()
                                            .Groups(1, codePage, 0)
                                            .LanguageID(0x0408)
                                            .HotKey(0x60000 | 'G')
                                            .Texts(name, "(c)", "")
                                            .Build());
    // A failed ASSERT leaves only this helper, so the test still goes on to take its pictures.
    ASSERT_TRUE(InstallFile(file, true));
  }

  void Shoot(const char* prefix) {
    auto f = Open();
    f->Show();
    QApplication::processEvents();
    const char* dir = std::getenv("ZT_SCREENSHOT_DIR");
    const struct {
      TTabSheet* page;
      std::vector<std::string> names;
    } pages[] = {
        {f->tabKeyboards, {kAmpersand, kLong}},
        {f->tabOptions, {}},
        {f->tabAddins, {kAddin}},
        {f->tabLanguages, {}},
    };
    for (const auto& [page, names] : pages) {
      SCOPED_TRACE(page->objectName().toStdString());
      f->pages->SetActivePage(page);
      QApplication::processEvents();
      test::ExpectTextsShown(*f, prefix + ("_" + page->objectName().toStdString()), names);
      const QImage image = f->grab().toImage();
      EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(429, 369));
      std::set<QRgb> colours;
      for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
          colours.insert(image.pixel(x, y));
      EXPECT_GT(colours.size(), 4u) << "the window drew nothing";
      if (!dir) continue;
      QEventLoop settle;
      QTimer::singleShot(300, &settle, &QEventLoop::quit);
      settle.exec();
      const QString name = QString("%1/%2_%3").arg(dir, prefix, page->objectName());
      f->grab().save(name + ".png");
      if (QScreen* screen = f->screen()) screen->grabWindow(0).save(name + "_screen.png");
    }
    {
      // The tooltip of the first row (elided, its name holding markup) as the user sees it
      // when the pointer rests on the row.
      f->pages->SetActivePage(f->tabKeyboards);
      QWidget* rows = f->lbKeyboards->viewport();
      const QPoint at = f->lbKeyboards->visualItemRect(f->lbKeyboards->item(0)).center();
      QHelpEvent hover(QEvent::ToolTip, at, rows->mapToGlobal(at));
      QApplication::sendEvent(rows, &hover);
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText().toStdString(),
                f->lbKeyboards->Items(0));
      if (dir) {
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        if (QScreen* screen = f->screen())
          screen->grabWindow(0).save(QString("%1/%2_tooltip_screen.png").arg(dir, prefix));
      }
      QToolTip::hideText();
    }
    // The keyboard list follows the same rule after the keyboards are reloaded.
    f->pages->SetActivePage(f->tabKeyboards);
    f->RefreshKeyboards(false);
    QApplication::processEvents();
    test::ExpectTextsShown(*f, prefix + std::string("_reloaded"), {kAmpersand, kLong});
    f->Close();
  }
};

TEST_F(MainWindowScreenshot, EachPageOpensAtTheWindowsSizeAndDraws) {
  Install("C:\\in\\amp.ztx", kAmpersand, -1);
  Install("C:\\in\\long.ztx", kLong, 0);
  Install("C:\\in\\latin.ztx", "Sample Latin", 0);
  TRegistry reg;
  reg.OpenKey(std::string(regnames::SRegKey_Zentyp60) + "\\Add-ins\\spell", true);
  reg.WriteString("addin name", kAddin);
  reg.WriteString("addin file name", "C:\\Program Files\\Zentyp\\Add-ins\\spell.zta");
  reg.WriteString("addin package", "Tools");
  Shoot("admin");
  BecomeUser();
  Shoot("user");
}

}  // namespace
}  // namespace zt
