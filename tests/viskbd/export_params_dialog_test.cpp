/*
 * Tests the dialog that chooses the key image for an HTML export, by working its controls and
 * reading the choice back with GetKeyBitmapInfo. SetAllowCustom decides how many choices the combo
 * box has, so the tests that count or pick items call it first. Most tests use the fixture's
 * dialog without a modal loop; the last one runs ShowModal on dialogs of its own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "forms/owner_draw_combo_box.h"
#include "platform/prompter.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support_qt/form_helpers.h"
#include "viskbd/frm_visual_keyboard_export_html_params.h"

namespace zt {
namespace {

class ExportParamsDialogTest : public testing::Test {
 protected:
  ExportParamsDialogTest()
      : machine_(test::WithDisplay()), prompter_(test::InstallScriptedPrompter()) {}

  // The order matters: members are built from top to bottom and destroyed in reverse, so the
  // dialog lives entirely within the platform and prompter set up before it.
  test::ScopedPlatform machine_;
  test::ScriptedPrompter& prompter_;
  TfrmVisualKeyboardExportHTMLParams dialog_{nullptr};
};

TEST_F(ExportParamsDialogTest, FromTheWindowStandardAndSmoothAreOffered) {
  dialog_.SetAllowCustom(false);
  ASSERT_EQ(dialog_.cbKeyImage->Count(), 2);
  EXPECT_EQ(dialog_.cbKeyImage->Items(0), "Standard");
  EXPECT_EQ(dialog_.cbKeyImage->Items(1), "Smooth");
  EXPECT_EQ(dialog_.cbKeyImage->ItemIndex(), 0);
  EXPECT_FALSE(dialog_.cmdCustomKeyImage->isVisibleTo(&dialog_));
  EXPECT_EQ(dialog_.size(), QSize(337, 97));

  TKeyBitmapInfo info;
  dialog_.GetKeyBitmapInfo(info);
  EXPECT_TRUE(info.Bitmap.isNull());
  EXPECT_EQ(info.Parameters, "");

  dialog_.cbKeyImage->SetItemIndex(1);
  dialog_.GetKeyBitmapInfo(info);
  EXPECT_EQ(info.Bitmap.size(), QSize(180, 30));
  // "Standard" has no entry in KeyBitmaps, so item 1 of the box belongs to entry 0.
  EXPECT_EQ(info.Parameters, KeyBitmaps[0].Parameters);

  // The list drops down below its box, not over it.
  dialog_.show();
  const test::DroppedList dropped = test::DropDown(dialog_.cbKeyImage);
  // bottom() is the last pixel row of the box, so a list that starts right on it still passes.
  EXPECT_GE(dropped.list.top(), dropped.box.bottom());
  EXPECT_EQ(dropped.rows, 2);
  EXPECT_EQ(dialog_.cbKeyImage->maxVisibleItems(), 8);

  dialog_.cmdOK->click();
  EXPECT_EQ(dialog_.ModalResult(), mrOk);
}

TEST_F(ExportParamsDialogTest, CustomNeedsAKeyBitmapBeforeOk) {
  dialog_.SetAllowCustom(true);
  ASSERT_EQ(dialog_.cbKeyImage->Count(), 3);
  EXPECT_TRUE(dialog_.cmdCustomKeyImage->isVisibleTo(&dialog_));
  EXPECT_FALSE(dialog_.cmdCustomKeyImage->isEnabled());
  dialog_.cbKeyImage->SetItemIndex(2);
  dialog_.cbKeyImageClick();
  EXPECT_TRUE(dialog_.cmdCustomKeyImage->isEnabled());

  dialog_.cmdOK->click();
  EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"Please specify a custom key bitmap."});
  EXPECT_EQ(dialog_.ModalResult(), 0);  // still open
  // Filled beforehand, so that "kept" shows the call left the parameters alone while no custom
  // bitmap is chosen.
  TKeyBitmapInfo info{QImage(6, 1, QImage::Format_RGB32), "kept"};
  dialog_.GetKeyBitmapInfo(info);
  EXPECT_EQ(info.Parameters, "kept");
}

TEST_F(ExportParamsDialogTest, SmoothPreviewIsItsKeyCentredWithNothingAround) {
  ASSERT_GE(dialog_.imglistKeys.size(), 2u);
  const QImage& preview = dialog_.imglistKeys[1];
  QImage keyCaps = LoadKeyBitmapResource("KEYCAPSMOOTH").convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(preview.size(), QSize(42, 42));
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 42; ++x) {
      // The key is 30 pixels wide and high in a picture of 42, which leaves (42 - 30) / 2 = 6 on
      // each side: it covers 6 to 35.
      bool inside = x >= 6 && x < 36 && y >= 6 && y < 36;
      QRgb pixel = preview.pixel(x, y);
      if (inside)
        ASSERT_EQ(pixel, keyCaps.pixel(x - 6, y - 6)) << x << "," << y;
      else
        ASSERT_EQ(qAlpha(pixel), 0) << x << "," << y;
    }

  // Drawn into an item, the item's colour shows around the key.
  QImage item(145, 48, QImage::Format_RGB32);
  {
    // The painter ends with this block, before the item's pixels are read.
    QPainter painter(&item);
    dialog_.cbKeyImage->DrawItem(painter, 1, item.rect(), true);
  }
  // The preview's corner: (right - 42 - 2, (top + bottom - 42) div 2).
  const int x0 = 144 - 42 - 2, y0 = (0 + 47 - 42) / 2;
  QColor selection = dialog_.cbKeyImage->palette().highlight().color();
  EXPECT_EQ(item.pixel(x0 + 1, y0 + 1), selection.rgb());
  EXPECT_EQ(item.pixel(x0 + 6 + 15, y0 + 6 + 15), keyCaps.pixel(15, 15) | 0xFF000000);
}

TEST_F(ExportParamsDialogTest, EscapeAndCloseGiveCancel) {
  for (int way = 0; way < 2; ++way) {
    TfrmVisualKeyboardExportHTMLParams dialog(nullptr);
    // Set before ShowModal, which blocks: the timer fires inside its loop. Way 0 presses Escape,
    // way 1 closes the window, each on a new dialog so that no earlier result is left over.
    QTimer::singleShot(20, [&dialog, way] {
      if (way == 0) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
      } else {
        dialog.close();
      }
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
  }
}

}  // namespace
}  // namespace zt
