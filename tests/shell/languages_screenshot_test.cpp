// Pictures of the Languages page (with the keyboard editor open, and with each of its notes)
// and of the underlying-layout dialog: each has its client size, drew something and shows its
// texts whole or elided with their tooltips (the grid's cells are drawn clipped). With
// ZT_SCREENSHOT_DIR set they are saved there to be looked at (run under a real X server for
// the real fonts and frames).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <set>

#include "forms/controls.h"
#include "forms/page_control.h"
#include "forms/standard_controls.h"
#include "platform/qt/string_grid.h"
#include "shell/forms/frm_underlying_layout.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support_qt/texts_shown.h"

namespace zt {
namespace {

class LanguagesScreenshot : public test::MainWindowTest {
 protected:
  // Checks the picture of `window` and saves it (and the whole screen) when asked to.
  static void Check(QWidget& window, const char* name, QSize clientSize) {
    SCOPED_TRACE(name);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), clientSize);
    test::ExpectTextsShown(window, name);
    const char* dir = std::getenv("ZT_SCREENSHOT_DIR");
    if (dir) {
      // Give a window manager time to frame and paint the window.
      QEventLoop settle;
      QTimer::singleShot(300, &settle, &QEventLoop::quit);
      settle.exec();
    }
    QImage image = window.grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3)
        colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
    if (dir) {
      image.save(QString("%1/%2.png").arg(dir, name));
      if (QScreen* screen = QApplication::primaryScreen())
        screen->grabWindow(0).save(QString("%1/%2_screen.png").arg(dir, name));
    }
  }
};

TEST_F(LanguagesScreenshot, ThePageAndTheDialogDraw) {
  {
    TRegistry reg;
    reg.DeleteKey("\\Software\\Zentyp Emulation\\Loaded Layouts");
    reg.OpenKey("\\Software\\Zentyp Emulation\\Loaded Layouts", true);
    reg.WriteString("04090409", "00000409");
    reg.WriteString("04080408", "00000408");
    reg.WriteString("E0010411", "E0010411");
    reg.WriteString("F0120407", "00010407");
    reg.WriteString("05FE05FE", "000005FE");
    reg.OpenKey(std::string("\\") + regnames::SRegKey_Zentyp60 + "\\Active Languages", true);
    reg.WriteString("04090409", "amp");
    reg.WriteString("04080408", "long");
  }
  test::WriteInstalledKeyboard({.name = "amp", .keyboardName = "Tom & Jerry <b>bold</b>"});
  test::WriteInstalledKeyboard(
      {.name = "long",
       .keyboardName = "A keyboard with a very long name that does not fit in its cell at all"});
  PutUserValue(regnames::SRegValue_UnderlyingLayout, "00000408");
  WriteProductLayout();

  auto f = Open();
  f->Show();
  f->pages->SetActivePage(f->tabLanguages);
  f->gridLang->SetRow(1);
  Check(*f, "languages", {429, 369});
  ASSERT_TRUE(f->gridLang->ShowEditor());
  QApplication::processEvents();
  Check(*f, "languages_editor", {429, 369});
  f->gridLang->InplaceEditor()->hidePopup();
  // The notes of an input method's row and of the product's own layout's row, each whole and
  // above the underlying-layout group.
  const struct {
    uint32_t hkl;
    TLabel* note;
    const char* name;
  } notes[] = {{0xE0010411, f->lblLanguageTextIME, "languages_ime_note"},
               {0x05FE05FE, f->lblLanguageTextZentyp, "languages_zentyp_note"}};
  for (const auto& n : notes) {
    for (int row = 1; row < f->gridLang->RowCount(); row++)
      if (static_cast<uint32_t>(f->gridLang->Objects(0, row)) == n.hkl) f->gridLang->SetRow(row);
    f->gridLangClick(f->gridLang);
    ASSERT_TRUE(n.note->isVisible()) << n.name;
    EXPECT_LE(n.note->geometry().bottom(), f->gbUnderlyingLayout->geometry().top() - 1) << n.name;
    Check(*f, n.name, {429, 369});
  }
  f->Close();

  TfrmUnderlyingLayout dialog(nullptr);
  dialog.show();
  for (const char* key : {"g", "r"}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, key);
    QApplication::sendEvent(dialog.gridKeyboards, &press);
  }
  Check(dialog, "underlying_layout", {290, 285});
}

}  // namespace
}  // namespace zt
