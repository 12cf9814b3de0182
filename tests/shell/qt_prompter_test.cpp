#include "platform/qt/qt_prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Runs `act` on the box the prompter shows, once it is up.
void OnceTheBoxShows(std::function<void(QMessageBox&)> act) {
  // The lambda holds its own copy of act, since this function has returned by the time the timer
  // fires.
  QTimer::singleShot(0, [act] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        act(*box);
        return;
      }
    }
    ADD_FAILURE() << "no message box was shown";
  });
}

QAbstractButton* ButtonNamed(QMessageBox& box, const QString& text) {
  // Qt marks a mnemonic letter with &, so the mark is dropped before comparing: "&No" matches
  // "No".
  for (QAbstractButton* b : box.buttons())
    if (b->text().remove('&') == text) return b;
  return nullptr;
}

TEST(QtPrompter, ShowsPlainTextAndAnswersWithTheButtonClicked) {
  test::ScopedPlatform machine;
  InstallQtPrompter();
  QString seenText, seenCaption;
  // Starts as AutoText, so the PlainText check at the end can only pass if the box's own format
  // was read.
  Qt::TextFormat seenFormat = Qt::AutoText;
  OnceTheBoxShows([&](QMessageBox& box) {
    seenText = box.text();
    seenCaption = box.windowTitle();
    seenFormat = box.textFormat();
    ButtonNamed(box, "No")->click();
  });
  EXPECT_EQ(MessageDlg("<b>Replace</b> %1?", mtConfirmation, mbYes | mbNo, 0), mrNo);
  EXPECT_EQ(seenText, "<b>Replace</b> %1?");
  EXPECT_EQ(seenCaption, "Confirm");
  EXPECT_EQ(seenFormat, Qt::PlainText);

  OnceTheBoxShows([](QMessageBox& box) { ButtonNamed(box, "Yes")->click(); });
  EXPECT_EQ(MessageBox("Go?", "Quenderwick Zentyp", MB_YESNO | MB_ICONQUESTION), IDYES);
}

TEST(QtPrompter, ABoxIsAtLeastAsWideAsItsCaption) {
  test::ScopedPlatform machine;
  InstallQtPrompter();
  int width = 0, caption = 0;
  OnceTheBoxShows([&](QMessageBox& box) {
    width = box.width();
    // A caption 150 pixels wide asks for a box of at least 150 + 96 = 246 pixels.
    caption = box.fontMetrics().horizontalAdvance(box.windowTitle());
    box.escapeButton()->click();
  });
  ShowMessage("Ok");
  // The caption, the window's icon and the title bar's buttons (close, and the others a
  // window manager adds) fit.
  EXPECT_GE(width, caption + 3 * 32) << width;
}

TEST(QtPrompter, EscapeTakesTheSafeAnswer) {
  test::ScopedPlatform machine;
  InstallQtPrompter();
  OnceTheBoxShows([](QMessageBox& box) { box.escapeButton()->click(); });
  EXPECT_EQ(MessageDlg("Sure?", mtWarning, mbOK | mbCancel, 0), mrCancel);
  OnceTheBoxShows([](QMessageBox& box) { box.escapeButton()->click(); });
  SetApplicationTitle("Quenderwick Zentyp");
  ShowMessage("Done.");  // a plain message has only OK, which Escape presses
}

// A box belongs to the program's window that is up, also to one that never becomes the
// active window (the visual keyboard): Qt makes it transient for that window. Without any
// window it stands alone.
TEST(QtPrompter, ABoxBelongsToTheWindowThatIsUp) {
  test::ScopedPlatform machine;
  InstallQtPrompter();
  QWidget* owner = reinterpret_cast<QWidget*>(1);
  auto ownerOfTheBox = [&owner] {
    OnceTheBoxShows([&owner](QMessageBox& box) {
      owner = box.parentWidget();
      box.buttons().first()->click();
    });
    ShowMessage("Saved.");
    return owner;
  };
  EXPECT_EQ(ownerOfTheBox(), nullptr);

  QWidget keyboard(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
  keyboard.setAttribute(Qt::WA_ShowWithoutActivating);
  keyboard.resize(200, 80);
  keyboard.show();
  QApplication::processEvents();
  // The offscreen platform activates every window it shows; a window manager would not.
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  EXPECT_EQ(ownerOfTheBox(), &keyboard);
}

}  // namespace
}  // namespace zt
