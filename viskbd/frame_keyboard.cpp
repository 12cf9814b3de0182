/*
 * Builds the keys from one design table, sizes and places them for the current key-cap style, and
 * labels them from a Windows layout. The constructor creates the keys, notes their design sizes
 * and indexes the character keys by virtual key code; later changes of style or of the 102nd key
 * run LayoutKeys over all of them again. A character key keeps its scan code as its caption in
 * hex, and both its label and its virtual key are derived from that. Clicks on Shift, Ctrl and Alt
 * change one set of state bits, which UpdateShiftState shows on the keys and reports to the owner.
 */
#include "viskbd/frame_keyboard.h"

#include <QString>

#include "platform/key_map.h"
#include "platform/rtl.h"
#include "platform/utf.h"
#include "viskbd/scan_code_map.h"

namespace zt {
namespace {

// The design of the keys, in creation order: name, row, position in the row, scan code (0
// for a control key), control key text, design width.
struct KeyDesign {
  const char* name;
  // For character keys pos becomes StdLeft, the number of key pitches from the start of the row.
  // Row 3 counts keybtn102 as position 0, so KeyBtn56 is 1 even while that key is hidden.
  // LayoutKey places the control keys and Space by name and does not use their pos.
  int row, pos, scan;
  const char* control;
  int width;
};

// clang-format off
const KeyDesign kDesign[] = {
    {"KeyBtn1", 0, 0, 0x29, nullptr, 33},  {"KeyBtn2", 0, 1, 0x02, nullptr, 33},
    {"KeyBtn3", 0, 2, 0x03, nullptr, 33},  {"KeyBtn4", 0, 3, 0x04, nullptr, 33},
    {"KeyBtn5", 0, 4, 0x05, nullptr, 33},  {"KeyBtn6", 0, 5, 0x06, nullptr, 33},
    {"KeyBtn7", 0, 6, 0x07, nullptr, 33},  {"KeyBtn8", 0, 7, 0x08, nullptr, 33},
    {"KeyBtn9", 0, 8, 0x09, nullptr, 33},  {"KeyBtn10", 0, 9, 0x0A, nullptr, 33},
    {"KeyBtn11", 0, 10, 0x0B, nullptr, 33}, {"KeyBtn12", 0, 11, 0x0C, nullptr, 33},
    {"KeyBtn13", 0, 12, 0x0D, nullptr, 33},
    {"keybtnBksp", 0, 13, 0, "BkSp", 49},
    {"keybtnTab", 1, 0, 0, "Tab", 49},
    {"KeyBtn20", 1, 0, 0x10, nullptr, 33}, {"KeyBtn21", 1, 1, 0x11, nullptr, 33},
    {"KeyBtn22", 1, 2, 0x12, nullptr, 33}, {"KeyBtn23", 1, 3, 0x13, nullptr, 33},
    {"KeyBtn24", 1, 4, 0x14, nullptr, 33}, {"KeyBtn25", 1, 5, 0x15, nullptr, 33},
    {"KeyBtn26", 1, 6, 0x16, nullptr, 33}, {"KeyBtn27", 1, 7, 0x17, nullptr, 33},
    {"KeyBtn28", 1, 8, 0x18, nullptr, 33}, {"KeyBtn29", 1, 9, 0x19, nullptr, 33},
    {"KeyBtn30", 1, 10, 0x1A, nullptr, 33}, {"KeyBtn31", 1, 11, 0x1B, nullptr, 33},
    {"keybtnCaps", 2, 0, 0, "Caps", 57},
    {"KeyBtn38", 2, 0, 0x1E, nullptr, 33}, {"KeyBtn39", 2, 1, 0x1F, nullptr, 33},
    {"KeyBtn40", 2, 2, 0x20, nullptr, 33}, {"KeyBtn41", 2, 3, 0x21, nullptr, 33},
    {"KeyBtn42", 2, 4, 0x22, nullptr, 33}, {"KeyBtn43", 2, 5, 0x23, nullptr, 33},
    {"KeyBtn44", 2, 6, 0x24, nullptr, 33}, {"KeyBtn45", 2, 7, 0x25, nullptr, 33},
    {"KeyBtn46", 2, 8, 0x26, nullptr, 33}, {"KeyBtn47", 2, 9, 0x27, nullptr, 33},
    {"KeyBtn14", 1, 12, 0x2B, nullptr, 33},
    {"KeyBtn34", 2, 10, 0x28, nullptr, 33},
    {"keybtnEnter", 2, 11, 0, "Enter", 57},
    {"keybtnShift1", 3, 0, 0, "Shift", 41},
    {"keybtn102", 3, 0, 0x56, nullptr, 33},
    {"KeyBtn56", 3, 1, 0x2C, nullptr, 33}, {"KeyBtn57", 3, 2, 0x2D, nullptr, 33},
    {"KeyBtn58", 3, 3, 0x2E, nullptr, 33}, {"KeyBtn59", 3, 4, 0x2F, nullptr, 33},
    {"KeyBtn60", 3, 5, 0x30, nullptr, 33}, {"KeyBtn61", 3, 6, 0x31, nullptr, 33},
    {"KeyBtn62", 3, 7, 0x32, nullptr, 33}, {"KeyBtn63", 3, 8, 0x33, nullptr, 33},
    {"KeyBtn64", 3, 9, 0x34, nullptr, 33}, {"KeyBtn65", 3, 10, 0x35, nullptr, 33},
    {"keybtnShift2", 3, 11, 0, "Shift", 73},
    {"keybtnCtrl2", 4, 0, 0, "Ctrl", 45},
    {"keybtnCtrl1", 4, 0, 0, "Ctrl", 45},
    {"keybtnAlt1", 4, 0, 0, "Alt", 45},
    {"keybtnSpace", 4, 0, 0x39, nullptr, 225},
    {"keybtnAlt2", 4, 0, 0, "Alt", 45},
};
// clang-format on

constexpr int kDesignKeySize = 33;
// One less than the key size, so that neighbours share a one-pixel edge. The constructor recovers
// the row by dividing by the height less one, so the two constants must keep this relation.
constexpr int kDesignRowPitch = 32;

// The "$" makes StrToIntDef read hex: the caption "1E" gives 30. A caption that is no hex number
// gives 0, which the callers take as "not a character key".
int CaptionScan(const TKeyBtn* key) {
  return StrToIntDef("$" + key->text().toStdString(), 0);
}

}  // namespace

// The order of the steps matters: the keys must exist before they are looked up by name, and their
// design sizes must be read before SetShow102Key makes the first layout pass, which overwrites
// them.
TframeKeyboard::TframeKeyboard(QWidget* owner) : QWidget(owner) {
  resize(465, 161);
  for (const KeyDesign& d : kDesign) {
    // The frame is the Qt parent and deletes the keys; keys_, keysByVK_ and the named pointers
    // only refer to them.
    auto* key = new TKeyBtn(this);
    key->setObjectName(d.name);
    key->setGeometry(d.pos * kDesignRowPitch, d.row * kDesignRowPitch, d.width, kDesignKeySize);
    key->StdLeft = d.pos;
    if (d.scan) {
      key->setText(QString::fromStdString(IntToHex(d.scan, 2)));
    } else {
      key->SetKeyType(kbtControl);
      key->SetKeyText(d.control);
    }
    keys_.push_back(key);
  }
  KeyBtn1 = KeyByName("KeyBtn1");
  keybtnBksp = KeyByName("keybtnBksp");
  keybtnTab = KeyByName("keybtnTab");
  keybtnCaps = KeyByName("keybtnCaps");
  KeyBtn14 = KeyByName("KeyBtn14");
  KeyBtn20 = KeyByName("KeyBtn20");
  KeyBtn34 = KeyByName("KeyBtn34");
  KeyBtn38 = KeyByName("KeyBtn38");
  KeyBtn56 = KeyByName("KeyBtn56");
  keybtnEnter = KeyByName("keybtnEnter");
  keybtnShift1 = KeyByName("keybtnShift1");
  keybtn102 = KeyByName("keybtn102");
  keybtnShift2 = KeyByName("keybtnShift2");
  keybtnCtrl2 = KeyByName("keybtnCtrl2");
  keybtnCtrl1 = KeyByName("keybtnCtrl1");
  keybtnAlt1 = KeyByName("keybtnAlt1");
  keybtnSpace = KeyByName("keybtnSpace");
  keybtnAlt2 = KeyByName("keybtnAlt2");
  // These four are drawn but cannot be clicked. Space is not among them: it has a scan code and
  // works as a character key.
  for (TKeyBtn* key : {keybtnBksp, keybtnTab, keybtnCaps, keybtnEnter})
    key->setEnabled(false);
  for (TKeyBtn* key : {keybtnShift1, keybtnShift2})
    connect(key, &QPushButton::clicked, this, [this, key] { keybtnShift1Click(key); });
  for (TKeyBtn* key : {keybtnCtrl1, keybtnCtrl2})
    connect(key, &QPushButton::clicked, this, [this, key] { keybtnCtrl1Click(key); });
  for (TKeyBtn* key : {keybtnAlt1, keybtnAlt2})
    connect(key, &QPushButton::clicked, this, [this, key] { keybtnAlt1Click(key); });

  // LayoutKey scales from these saved widths and not from the current ones, so repeated changes of
  // style do not add up rounding errors.
  kw_ = KeyBtn1->width();
  kh_ = KeyBtn1->height();
  dCaps_ = keybtnCaps->width();
  dShift1_ = keybtnShift1->width();
  dCtrl1_ = keybtnCtrl1->width();
  dCtrl2_ = keybtnCtrl2->width();
  dAlt1_ = keybtnAlt1->width();
  dAlt2_ = keybtnAlt2->width();
  for (TKeyBtn* key : keys_) {
    key->SetShareBitmap(true);
    // Row 3 has y = 96 and height 33, so 96 / 32 = 3.
    key->StdRow = key->y() / (key->height() - 1);
    key->Tag = 0;
    if (int scan = CaptionScan(key)) {
      connect(key, &QPushButton::clicked, this, [this, key] { KeyClick(key); });
      // Only keys with a scan code enter the index, so GetKey does not find Shift, Ctrl or the
      // other control keys.
      key->Tag = ScanCodeToVK(scan);
      keysByVK_[static_cast<size_t>(key->Tag)] = key;
    }
  }
  UseActiveLayout();
  SetShow102Key(false);
}

TframeKeyboard::~TframeKeyboard() {
  UnloadUnderlyingLayout();
}

TKeyBtn* TframeKeyboard::KeyByName(const std::string& name) const {
  for (TKeyBtn* key : keys_)
    if (key->objectName().toStdString() == name) return key;
  return nullptr;
}

// Places one key from the key size w by h and the overlap o, oy of neighbouring keys. Several
// branches read the geometry of a key placed earlier in the same pass: Enter needs Caps, the right
// Shift needs the left, Alt needs Ctrl, Space needs the left Alt, the right Alt needs Space, and
// the character keys need the first key of their row. The order of kDesign provides this and must
// be kept.
void TframeKeyboard::LayoutKey(TKeyBtn* key) {
  key->SetParametersRec(parameters_);
  key->SetDisplayUnderlyingChar(displayUnderlyingChar_);
  key->SetKeyBitmap(keyBitmap_.isNull() ? nullptr : &keyBitmap_);
  int w, h, o, oy;
  if (keyBitmap_.isNull()) {
    w = kw_, h = kh_, o = 1, oy = 1;
  } else {
    // A key is one sixth of the bitmap's width and its full height.
    w = keyBitmap_.width() / 6, h = keyBitmap_.height();
    o = parameters_.Overlap.X, oy = parameters_.Overlap.Y;
  }
  const int u = w - o;
  // The right edge of the keyboard, 14.5 pitches from the left. With standard caps u = 32 and r =
  // 464; Tab is then 464 - 416 = 48 wide, and the last key of its row ends at 464 too.
  const int r = (29 * u) / 2;
  const int top = (h - oy) * key->StdRow;
  // Without the 102nd key the left Shift takes over its width: 41 + 33 = 74 with standard caps.
  const int extraShift = show102Key_ ? 0 : w;
  // Scales a design width to the current key width: 57 becomes 57 * 44 / 33 = 76 for keys 44 wide.
  auto scaled = [&](int design) { return design * w / kw_; };
  int width = w, left = 0;
  if (key == keybtnTab) {
    width = r - 13 * u;
  } else if (key == keybtnCaps) {
    width = scaled(dCaps_);
  } else if (key == keybtnBksp) {
    width = r - 13 * u;
    left = r - width;
  } else if (key == keybtnEnter) {
    width = r - keybtnCaps->width() - 11 * u + o;
    left = r - width;
  } else if (key == keybtnShift1) {
    width = scaled(dShift1_) + extraShift;
  } else if (key == keybtnShift2) {
    width = r - keybtnShift1->width() - 11 * u + o + extraShift;
    left = r - width;
  } else if (key == keybtnCtrl1) {
    width = scaled(dCtrl1_);
  } else if (key == keybtnCtrl2) {
    width = scaled(dCtrl2_);
    left = r - width;
  } else if (key == keybtnAlt1) {
    width = scaled(dAlt1_);
    left = keybtnCtrl1->width() + w - 2 * o;
  } else if (key == keybtnSpace) {
    width = r - 4 * (keybtnAlt1->width() - o) - 2 * u;
    left = keybtnAlt1->x() + keybtnAlt1->width() - o;
  } else if (key == keybtnAlt2) {
    width = scaled(dAlt2_);
    left = keybtnSpace->x() + keybtnSpace->width() - o;
  } else {
    switch (key->StdRow) {
      case 0:
        left = u * key->StdLeft;
        break;
      case 1:
        left = u * key->StdLeft + keybtnTab->width() - o;
        break;
      case 2:
        left = u * key->StdLeft + keybtnCaps->width() - o;
        break;
      case 3:
        left = u * key->StdLeft + keybtnShift1->width() - o;
        // The wider left Shift has moved the row to the right while StdLeft still counts the
        // hidden key, so that shift is taken back. KeyBtn56 then starts at 32 + 74 - 1 - 32 = 73,
        // overlapping Shift by one pixel.
        if (!show102Key_) left -= w - o;
        break;
      default:
        left = 0;
    }
  }
  key->setGeometry(left, top, width, h);
}

void TframeKeyboard::LayoutKeys() {
  for (TKeyBtn* key : keys_)
    LayoutKey(key);
  // Backspace ends at the right edge, so it gives the width. The height is five rows less their
  // four overlaps: 5 * 32 + 1 = 161 with standard caps.
  desiredWidth_ = keybtnBksp->x() + keybtnBksp->width();
  if (keyBitmap_.isNull())
    desiredHeight_ = 5 * (kh_ - 1) + 1;
  else
    desiredHeight_ =
        4 * (keyBitmap_.height() - KeyBtn1->ParametersRec().Overlap.Y) + keyBitmap_.height();
  if (autoSizeKeyboard_) ApplyDesiredSize();
}

void TframeKeyboard::ApplyDesiredSize() {
  resize(desiredWidth_, desiredHeight_);
}

void TframeKeyboard::SetUnderlyingLayout(HKL layout, bool loaded, const std::string& name) {
  // Must come first: the old layout is found by layoutName_, which is overwritten below.
  UnloadUnderlyingLayout();
  underlyingHKL_ = layout;
  layoutLoaded_ = loaded;
  layoutName_ = name;
  UpdateKeyTexts();
}

void TframeKeyboard::UseActiveLayout() {
  layoutName_ = GetKeyboardLayoutName();
  layoutLoaded_ = false;
  underlyingHKL_ = GetKeyboardLayout(0);
  UpdateKeyTexts();
}

// Does nothing unless SetUnderlyingLayout was told that the layout was loaded for the frame. The
// layout's handle is obtained by loading it by name once more.
void TframeKeyboard::UnloadUnderlyingLayout() {
  if (!layoutLoaded_) return;
  UnloadKeyboardLayout(LoadKeyboardLayout(layoutName_, 0));
}

void TframeKeyboard::UpdateKeyTexts() {
  for (TKeyBtn* key : keys_) {
    int scan = CaptionScan(key);
    if (!scan) continue;
    uint32_t vk = MapVirtualKeyEx(static_cast<uint32_t>(scan), MAPVK_VSC_TO_VK, underlyingHKL_);
    // For a dead key Windows sets the top bit of the result; the low word still holds the
    // character, so 0x80000060 labels the key with U+0060. A zero, for a key without a character,
    // gives an empty label.
    uint32_t c = MapVirtualKeyEx(vk, MAPVK_VK_TO_CHAR, underlyingHKL_);
    // The whole character of the low word: its low 8 bits alone would label the keys of a
    // Greek or Russian layout with the wrong characters.
    char16_t unit = static_cast<char16_t>(c & 0xFFFF);
    key->SetKeyText(unit ? Utf16ToUtf8(std::u16string(1, unit)) : "");
  }
}

TKeyBtn* TframeKeyboard::GetKey(int vk) const {
  return vk >= 0 && vk < 256 ? keysByVK_[static_cast<size_t>(vk)] : nullptr;
}

void TframeKeyboard::SetShiftState(int bits) {
  shiftState_ = bits;
  UpdateShiftState();
}

void TframeKeyboard::SetLRShift(bool value) {
  lrShift_ = value;
  UpdateShiftState();
}

void TframeKeyboard::SetShow102Key(bool value) {
  show102Key_ = value;
  keybtn102->setVisible(value);
  LayoutKeys();
}

void TframeKeyboard::SetDisplayUnderlyingChar(bool value) {
  displayUnderlyingChar_ = value;
  LayoutKeys();
}

void TframeKeyboard::SetKeyBitmap(const QImage* bitmap) {
  keyBitmap_ = bitmap ? *bitmap : QImage();
  LayoutKeys();
}

void TframeKeyboard::SetParameters(const std::string& text) {
  parameters_ = StringToKeyBtnParameters(text);
  LayoutKeys();
}

void TframeKeyboard::SetKeyBitmapAndParameters(const QImage* bitmap, const std::string& text) {
  // The parameters are set before the one layout pass, so the new bitmap is not laid out with the
  // old overlap.
  parameters_ = StringToKeyBtnParameters(text);
  SetKeyBitmap(bitmap);
}

void TframeKeyboard::SetAutoSizeKeyboard(bool value) {
  autoSizeKeyboard_ = value;
  if (value) ApplyDesiredSize();
}

void TframeKeyboard::KeyClick(TKeyBtn* sender) {
  if (OnKeyClick) OnKeyClick(sender);
}

void TframeKeyboard::keybtnShift1Click(TKeyBtn*) {
  shiftState_ ^= 1;
  UpdateShiftState();
}

// Ctrl and Alt: a latched key of the pair is released; another one replaces whichever
// Ctrl (or Alt) was latched.
void TframeKeyboard::LatchOne(TKeyBtn* sender, TKeyBtn* left, int general, int leftBit,
                              int rightBit) {
  // With left and right told apart each key has its own bit, otherwise both share the general one.
  // With state 8, a click on the right Ctrl gives 16, and a second click gives 0; Shift and Alt
  // bits stay.
  int bit = lrShift_ ? (sender == left ? leftBit : rightBit) : general;
  if (shiftState_ & bit)
    shiftState_ &= ~bit;
  else
    shiftState_ = (shiftState_ & ~(general | leftBit | rightBit)) | bit;
  UpdateShiftState();
}

void TframeKeyboard::keybtnCtrl1Click(TKeyBtn* sender) {
  LatchOne(sender, keybtnCtrl1, 2, 8, 16);
}

void TframeKeyboard::keybtnAlt1Click(TKeyBtn* sender) {
  LatchOne(sender, keybtnAlt1, 4, 32, 64);
}

// A general bit (2 or 4) lights both keys of its pair, a sided bit only its own key. The owner is
// told on each call, even when the bits are unchanged.
void TframeKeyboard::UpdateShiftState() {
  keybtnCtrl1->SetKeyText(lrShift_ ? "L Ctrl" : "Ctrl");
  keybtnCtrl2->SetKeyText(lrShift_ ? "R Ctrl" : "Ctrl");
  keybtnAlt1->SetKeyText(lrShift_ ? "L Alt" : "Alt");
  keybtnAlt2->SetKeyText(lrShift_ ? "R Alt" : "Alt");
  keybtnShift1->SetSelected(shiftState_ & 1);
  keybtnShift2->SetSelected(shiftState_ & 1);
  keybtnCtrl1->SetSelected(shiftState_ & (2 | 8));
  keybtnCtrl2->SetSelected(shiftState_ & (2 | 16));
  keybtnAlt1->SetSelected(shiftState_ & (4 | 32));
  keybtnAlt2->SetSelected(shiftState_ & (4 | 64));
  ShiftStateChanged();
}

void TframeKeyboard::ShiftStateChanged() {
  if (OnShiftStateChanged) OnShiftStateChanged(this);
}

}  // namespace zt
