#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard_layouts.h"
#include "viskbd/key_btn.h"

namespace zt {

// The on-screen keyboard: the 59 keys of a PC keyboard's main block in five rows, laid out
// for the key-cap style, labelled with the characters of an underlying Windows layout, with a
// shift state latched by its Shift, Ctrl and Alt keys. It sends no key strokes: clicks on
// character keys and changes of the shift state go to its owner through the two events.
class TframeKeyboard : public QWidget {
 public:
  explicit TframeKeyboard(QWidget* owner);
  ~TframeKeyboard() override;

  // The keys in their creation order, which is the order of every pass over them.
  const std::vector<TKeyBtn*>& Keys() const { return keys_; }
  TKeyBtn *KeyBtn1, *keybtnBksp, *keybtnTab, *keybtnCaps, *KeyBtn14, *KeyBtn20, *KeyBtn34,
      *KeyBtn38, *KeyBtn56, *keybtnEnter, *keybtnShift1, *keybtn102, *keybtnShift2, *keybtnCtrl2,
      *keybtnCtrl1, *keybtnAlt1, *keybtnSpace, *keybtnAlt2;
  // A key by its design name ("KeyBtn1", "keybtnSpace"); null when there is none.
  TKeyBtn* KeyByName(const std::string& name) const;

  void LayoutKey(TKeyBtn* key);
  void LayoutKeys();
  void ApplyDesiredSize();

  void SetUnderlyingLayout(HKL layout, bool loaded, const std::string& name);
  void UseActiveLayout();
  void UnloadUnderlyingLayout();
  void UpdateKeyTexts();
  HKL UnderlyingHKL() const { return underlyingHKL_; }

  TKeyBtn* GetKey(int vk) const;
  int ShiftState() const { return shiftState_; }
  void SetShiftState(int bits);
  bool LRShift() const { return lrShift_; }
  void SetLRShift(bool value);

  bool Show102Key() const { return show102Key_; }
  void SetShow102Key(bool value);
  bool DisplayUnderlyingChar() const { return displayUnderlyingChar_; }
  void SetDisplayUnderlyingChar(bool value);
  const QImage& KeyBitmap() const { return keyBitmap_; }
  void SetKeyBitmap(const QImage* bitmap);
  std::string Parameters() const { return KeyBtn1->Parameters(); }
  void SetParameters(const std::string& text);
  void SetKeyBitmapAndParameters(const QImage* bitmap, const std::string& text);
  bool AutoSizeKeyboard() const { return autoSizeKeyboard_; }
  void SetAutoSizeKeyboard(bool value);
  int DesiredWidth() const { return desiredWidth_; }
  int DesiredHeight() const { return desiredHeight_; }

  std::function<void(QObject* sender)> OnShiftStateChanged;
  std::function<void(QObject* sender)> OnKeyClick;

  void KeyClick(TKeyBtn* sender);
  void keybtnShift1Click(TKeyBtn* sender);
  void keybtnCtrl1Click(TKeyBtn* sender);
  void keybtnAlt1Click(TKeyBtn* sender);
  void UpdateShiftState();

 protected:
  virtual void ShiftStateChanged();

 private:
  void LatchOne(TKeyBtn* sender, TKeyBtn* left, int general, int leftBit, int rightBit);

  std::vector<TKeyBtn*> keys_;
  int shiftState_ = 0;
  TKeyBtnParameters parameters_;
  int kw_ = 0, kh_ = 0, dCaps_ = 0, dShift1_ = 0, dCtrl1_ = 0, dCtrl2_ = 0, dAlt1_ = 0, dAlt2_ = 0;
  bool lrShift_ = false;
  HKL underlyingHKL_ = 0;
  std::string layoutName_;
  bool layoutLoaded_ = false;
  QImage keyBitmap_;
  bool autoSizeKeyboard_ = false;
  int desiredWidth_ = 0, desiredHeight_ = 0;
  std::array<TKeyBtn*, 256> keysByVK_{};
  bool show102Key_ = false;
  bool displayUnderlyingChar_ = false;
};

}  // namespace zt
