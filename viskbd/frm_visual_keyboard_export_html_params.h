#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "forms/form.h"
#include "viskbd/visual_keyboard_parameters.h"

class QPushButton;

namespace zt {

class TGroupBox;
class TOwnerDrawComboBox;

// Asks how the keys of an exported page look: "Standard" keys, one of the built-in key-cap
// styles, or (when allowed) a custom key image.
class TfrmVisualKeyboardExportHTMLParams : public TForm {
  Q_OBJECT

 public:
  explicit TfrmVisualKeyboardExportHTMLParams(QWidget* owner);

  // The file the export will write; the dialog has no use for it.
  void SetFileName(const std::string& fileName);
  void SetAllowCustom(bool value);
  // Fills `info` for the chosen item; the caller has set it to no bitmap and no text.
  void GetKeyBitmapInfo(TKeyBitmapInfo& info) const;

  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  TGroupBox* GroupBox1;
  TOwnerDrawComboBox* cbKeyImage;
  QPushButton* cmdCustomKeyImage;
  // The previews of "Standard" and of each built-in style, 42 x 42, transparent outside the
  // key they show.
  std::vector<QImage> imglistKeys;

  void FormCreate();
  void cbKeyImageClick();
  void cbKeyImageDrawItem(QPainter& canvas, int index, const QRect& rect);
  void cmdOKClick();
  void cmdCustomKeyImageClick();

 private:
  void FillKeyImages();
  bool CustomSelected() const;

  bool FAllowCustom = false;
  QImage FCustomBitmap;
  std::string FCustomParameters;
};

}  // namespace zt
