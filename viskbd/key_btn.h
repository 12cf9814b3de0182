#pragma once

#include <QFont>
#include <QImage>
#include <QPushButton>
#include <functional>
#include <string>

#include "viskbd/visual_keyboard_parameters.h"

class QPainter;

namespace zt {

enum TKeyBtnType { kbtNormal, kbtControl };

// A key of the on-screen keyboard: a push button that paints itself, as a classic raised key
// or as a frame of a key-cap image. Its texts are drawn as they are: "&" is a character, not a
// mnemonic.
class TKeyBtn : public QPushButton {
 public:
  explicit TKeyBtn(QWidget* owner);
  ~TKeyBtn() override;

  const std::string& KeyText() const { return keyText_; }
  void SetKeyText(const std::string& text);
  const std::u16string& KeyData() const { return keyData_; }
  void SetKeyData(const std::u16string& data);
  TKeyBtnType KeyType() const { return keyType_; }
  void SetKeyType(TKeyBtnType type);
  const QFont& DataFont() const { return dataFont_; }
  void SetDataFont(const QFont& font);
  bool Selected() const { return selected_; }
  void SetSelected(bool selected);
  bool DisplayUnderlyingChar() const { return displayUnderlyingChar_; }
  void SetDisplayUnderlyingChar(bool value);

  // Whether KeyBitmap is someone else's image, which the key only refers to.
  bool ShareBitmap() const { return shareBitmap_; }
  void SetShareBitmap(bool value);
  // The six-frame key-cap image; null, or a null image, for the classic face.
  const QImage* KeyBitmap() const { return shareBitmap_ ? shared_ : &own_; }
  // Shared: keeps the reference (null for none). Owned: copies it (none: an empty image).
  void SetKeyBitmap(const QImage* bitmap);
  const QImage& KeyGlyph() const { return glyph_; }
  void SetKeyGlyph(const QImage* bitmap);

  std::string Parameters() const { return KeyBtnParametersToString(params_); }
  void SetParameters(const std::string& text) { params_ = StringToKeyBtnParameters(text); }
  const TKeyBtnParameters& ParametersRec() const { return params_; }
  void SetParametersRec(const TKeyBtnParameters& params) { params_ = params; }

  int StdRow = 0;
  int StdLeft = 0;
  int Tag = 0;  // the frame keeps the virtual-key code of a character key here
  std::function<void(QObject* sender)> OnKeyBitmapChanged;

  // The frame of a key-cap image that a key of this type shows.
  static int BitmapFrame(bool down, bool selected, TKeyBtnType type);
  // Paints the key as it looks now; Down: the button is being pressed.
  void DrawItem(QPainter& canvas, bool down);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void DrawBitmapKey(QPainter& canvas, bool down, bool selected);
  QColor TextColor() const;
  void Repaint() { update(); }

  std::string keyText_;
  std::u16string keyData_;
  TKeyBtnType keyType_ = kbtNormal;
  QFont dataFont_;
  bool selected_ = false;
  bool displayUnderlyingChar_ = false;
  bool shareBitmap_ = false;
  QImage own_;
  const QImage* shared_ = nullptr;
  QImage glyph_;
  TKeyBtnParameters params_;
};

}  // namespace zt
