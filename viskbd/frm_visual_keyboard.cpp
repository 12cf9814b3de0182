#include "viskbd/frm_visual_keyboard.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

#include "core/registry_layout.h"
#include "core/runtime.h"
#include "forms/form.h"
#include "forms/timer.h"
#include "forms/window_placement.h"
#include "platform/key_events.h"
#include "platform/key_map.h"
#include "platform/prompter.h"
#include "platform/qt/application.h"
#include "platform/qt/layered_windows.h"
#include "platform/qt/message_window_notifier.h"
#include "platform/qt/save_dialog.h"
#include "platform/qt/system_metrics.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "viskbd/key_image.h"

namespace zt {
namespace {

const char* const SWindowTitle = "Zentyp Visual Keyboard";

// Window opacity, on the 0 to 255 scale of layered windows.
constexpr int kOpaque = 255;
constexpr int kFaded = 80;
constexpr int kFadeStep = 70;

std::string ProductKey() {
  return std::string("\\") + regnames::SRegKey_Zentyp60;
}

}  // namespace

// FormCreate runs last because it uses the frame built here. The timers are created before it too;
// tmrUpdate and tmrFade are switched on only when needed, while tmrCheck polls from the start.
TfrmVisualKeyboard::TfrmVisualKeyboard(QWidget* owner)
    : QWidget(owner,
              // A tool window (no taskbar entry) with the close box only, on top of the others,
              // that never takes the focus from the application being typed into.
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                  Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      wmRefresh_(RegisterWindowMessage(SWM_ZentypRefresh)),
      wmUpdate_(RegisterWindowMessage(SWM_VisualKeyboardUpdate)),
      wmUnicode_(RegisterWindowMessage(SWM_VisualKeyboardUnicode)) {
  // KeyClick sends its strokes to whatever has the focus, so showing this window must not take the
  // focus away from the application.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QString::fromUtf8(SWindowTitle));
  setFont(FormFont());
  setFocusPolicy(Qt::NoFocus);
  // CMMouseLeave asks for the pointer through this function, so the source of the position can be
  // replaced.
  CursorPos = [] { return QCursor::pos(); };

  frameKeyboard = new TframeKeyboard(this);
  frameKeyboard->move(0, 0);
  tmrCheck = new TTimer(this, 50, true);
  tmrCheck->OnTimer = [this] { tmrCheckTimer(); };
  tmrUpdate = new TTimer(this, 200, false);
  tmrUpdate->OnTimer = [this] { tmrUpdateTimer(); };
  tmrFade = new TTimer(this, 40, false);
  tmrFade->OnTimer = [this] { tmrFadeTimer(); };

  mnuPopup = new QMenu(this);
  cmdFadeWhenInactive = mnuPopup->addAction("&Fade when inactive");
  cmdFadeWhenInactive->setCheckable(true);
  connect(cmdFadeWhenInactive, &QAction::triggered, this, [this] { cmdFadeWhenInactiveClick(); });
  mnuPopup->addSeparator();
  cmdPrint = mnuPopup->addAction("&Print...");
  connect(cmdPrint, &QAction::triggered, this, [this] { cmdPrintClick(); });
  cmdViewAsWebPage = mnuPopup->addAction("&View as web page...");
  connect(cmdViewAsWebPage, &QAction::triggered, this, [this] { cmdViewAsWebPageClick(); });
  mnuPopup->addSeparator();
  cmdKeyCaps = mnuPopup->addMenu("&Key caps");
  mnuPopup->addSeparator();
  cmdHide = mnuPopup->addAction("&Hide visual keyboard");
  connect(cmdHide, &QAction::triggered, this, [this] { cmdHideClick(); });
  CreateExportControls();

  // The mouse coming onto the keys and leaving the window, whichever control it passes.
  installEventFilter(this);
  frameKeyboard->installEventFilter(this);
  for (TKeyBtn* key : frameKeyboard->Keys())
    key->installEventFilter(this);

  // The window's messages: an error while handling one is shown and the window goes on.
  messages_ = std::make_unique<MessageWindow>(SVisualKeyboardWindowClass, SWindowTitle,
                                              [this](UINT msg, WPARAM wParam, LPARAM lParam) {
                                                try {
                                                  WndProc(msg, wParam, lParam);
                                                } catch (const std::exception& e) {
                                                  TApplication::ShowException(e);
                                                }
                                              });
  notifier_ = std::make_unique<MessageWindowNotifier>(*messages_, this);

  // The window opens with the steps of its creation that were done before an error.
  try {
    FormCreate();
  } catch (const std::exception& e) {
    TApplication::ShowException(e);
  }
}

TfrmVisualKeyboard::~TfrmVisualKeyboard() {
  // The frame's keys go before the filter's owner does.
  for (TKeyBtn* key : frameKeyboard->Keys())
    key->removeEventFilter(this);
  frameKeyboard->removeEventFilter(this);
}

void TfrmVisualKeyboard::FormCreate() {
  // Needed before ApplyKeyCap: the frame then resizes itself on each layout pass, and UpdateSize
  // takes the window's size from it.
  frameKeyboard->SetAutoSizeKeyboard(true);
  FVisualKeyboards.Load();
  // These defaults stand when the key or one of its values is missing.
  FFade = true;
  FKeyCap = -1;
  TRegistry reg;
  if (reg.OpenKeyReadOnly(ProductKey())) {
    if (reg.ValueExists(regnames::SRegValue_FadeVisualKeyboard))
      FFade = reg.ReadInteger(regnames::SRegValue_FadeVisualKeyboard) != 0;
    // The style is stored as text. Text that is no number gives -1, the standard caps, and
    // ApplyKeyCap turns an index outside the table into -1 as well.
    if (reg.ValueExists(regnames::SRegValue_VisualKeyboardKeyCap))
      FKeyCap = StrToIntDef(reg.ReadString(regnames::SRegValue_VisualKeyboardKeyCap), -1);
  }
  ApplyKeyCap();
  frameKeyboard->SetDisplayUnderlyingChar(true);
  frameKeyboard->OnKeyClick = [this](QObject* sender) { KeyClick(sender); };
  frameKeyboard->OnShiftStateChanged = [this](QObject*) { ShiftStateChanged(); };
  // Opacity: without layered windows the window stays opaque and cannot fade.
  if (!HasSetLayeredWindowAttributes())
    FFade = false;
  else
    SetLayeredWindowAttributes(this, 0, FFade ? kFaded : kOpaque, LWA_ALPHA);
}

// Throws when the key cannot be opened or created; closeEvent shows the error and goes on closing.
void TfrmVisualKeyboard::FormDestroy() {
  TRegistry reg;
  if (!reg.OpenKey(ProductKey(), true))
    throw Exception(Format("Failed to create key %s", {ProductKey()}));
  reg.WriteInteger(regnames::SRegValue_FadeVisualKeyboard, FFade ? 1 : 0);
  reg.WriteString(regnames::SRegValue_VisualKeyboardKeyCap, IntToStr(FKeyCap));
}

// Returns true for the three registered messages and false for others. Their numbers are assigned
// at run time, so they are compared with if and cannot be switch labels.
bool TfrmVisualKeyboard::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == wmUnicode_) {
    // Only the flag changes here; the labels follow at the next RefreshKeys.
    FUnicode = wParam == 1;
  } else if (msg == wmUpdate_) {
    // A number that matches no item leaves FCurrent null, and the keys then show only the
    // characters of the Windows layout.
    FCurrent = nullptr;
    for (int i = 0; i < FVisualKeyboards.Count(); ++i) {
      TVisualKeyboardInfo& info = FVisualKeyboards.GetItem(i);
      // The runtime's number travels as a 64-bit wParam: only the same number matches.
      if (static_cast<WPARAM>(static_cast<int64_t>(info.ID)) != wParam) continue;
      FCurrent = &info;
      // The file is loaded when its keyboard is first selected and then stays with the item. An
      // item without a file name keeps a null Keyboard, so a set FCurrent does not mean that there
      // is a keyboard to show.
      if (!info.FileName.empty() && !info.Keyboard) info.LoadKeyboard();
    }
    // Keeps the low 32 bits, because a handle with its top bit set may arrive sign-extended:
    // 0xFFFFFFFFF0010409 becomes 0xF0010409.
    FHKL = static_cast<HKL>(static_cast<uint64_t>(lParam) & 0xFFFFFFFF);
    RefreshKeys(true);
  } else if (msg == wmRefresh_) {
    // Load may replace the items FCurrent points into. After a refresh no keyboard is selected
    // until the next update message.
    FCurrent = nullptr;
    FVisualKeyboards.Load();
    RefreshKeys(true);
  } else {
    return false;
  }
  return true;
}

// Relabels the keys for the current keyboard and shift state. With reconfigure it first applies
// the keyboard's flags to the frame, which is needed only when the keyboard itself may have
// changed.
void TfrmVisualKeyboard::RefreshKeys(bool reconfigure) {
  TVisualKeyboard* keyboard = FCurrent ? FCurrent->Keyboard.get() : nullptr;
  if (reconfigure) {
    // Without a keyboard all flags count as set: the 102nd key is shown, underlying characters are
    // displayed, and left and right modifiers are told apart.
    uint8_t flags = keyboard ? keyboard->Header.Flags : 0xFF;
    frameKeyboard->SetShow102Key(flags & 0x01);
    frameKeyboard->SetDisplayUnderlyingChar(flags & 0x02);
    // This raises the frame's shift event, which calls RefreshKeys(false) before returning here.
    // That inner call skips this block; with true it would recurse without end.
    frameKeyboard->SetLRShift(flags & 0x08);
  }
  // False tells the frame that it does not own the layout and must not unload it.
  frameKeyboard->SetUnderlyingLayout(FHKL, false, "");
  QFont dataFont = keyboard ? VisualKeyboardFont(FUnicode ? keyboard->Header.UnicodeFont
                                                          : keyboard->Header.AnsiFont)
                            : font();
  // Clears each key first, since the loop below touches only keys with an entry for this state;
  // others would keep the text of the previous state.
  for (int vk = 0; vk < 256; ++vk)
    if (TKeyBtn* key = frameKeyboard->GetKey(vk)) {
      key->SetDataFont(dataFont);
      key->SetKeyData(u"");
      key->SetKeyGlyph(nullptr);
    }
  if (!keyboard) return;
  const int state = frameKeyboard->ShiftState();
  for (int i = 0; i < keyboard->Keys.Count(); ++i) {
    const TVisualKeyboardKey& entry = keyboard->Keys[i];
    // The shift state must match exactly: with Shift and right Alt (1 + 64) only entries with
    // Shift 65 are shown. Bit 0x02 of the entry's flags must also agree with the Unicode mode.
    if (entry.Shift != state || ((entry.Flags & 0x02) != 0) != FUnicode) continue;
    TKeyBtn* key = frameKeyboard->GetKey(entry.VKey);
    if (!key) continue;
    key->SetKeyData(entry.Text);
    // KeyImages runs parallel to Keys by index but may be shorter or hold null images; the key
    // then gets no glyph.
    const QImage* image = static_cast<size_t>(i) < FCurrent->KeyImages.size() &&
                                  !FCurrent->KeyImages[static_cast<size_t>(i)].isNull()
                              ? &FCurrent->KeyImages[static_cast<size_t>(i)]
                              : nullptr;
    key->SetKeyGlyph(image);
  }
}

void TfrmVisualKeyboard::ShiftStateChanged() {
  RefreshKeys(false);
}

void TfrmVisualKeyboard::ApplyKeyCap() {
  if (FKeyCap > static_cast<int>(KeyBitmaps.size()) - 1 || FKeyCap < -1) FKeyCap = -1;
  if (FKeyCap >= 0) {
    const TKeyBitmapDetails& row = KeyBitmaps[static_cast<size_t>(FKeyCap)];
    // A local image is enough, as the frame keeps its own QImage.
    QImage bitmap = LoadKeyBitmapResource(row.BitmapResourceName);
    frameKeyboard->SetKeyBitmapAndParameters(&bitmap, row.Parameters);
  } else {
    frameKeyboard->SetKeyBitmapAndParameters(nullptr, "");
  }
  UpdateSize();
}

void TfrmVisualKeyboard::UpdateSize() {
  setFixedSize(frameKeyboard->size());
  QRect workArea;
  if (!SystemParametersInfo(SPI_GETWORKAREA, &workArea)) return;
  // The frame, title bar and borders included, ends at the work area's corner; placed again
  // once the window manager has framed the window, whose decorations are unknown before.
  PlaceFrame(this, workArea, Qt::AlignRight | Qt::AlignBottom);
}

void TfrmVisualKeyboard::KeyCapClick(QAction* item) {
  FKeyCap = item->data().toInt();
  ApplyKeyCap();
}

// Brings the menu up to date before it opens. The foreground window is noted now because the open
// menu may change it; cmdFadeWhenInactiveClick gives it back.
void TfrmVisualKeyboard::mnuPopupPopup() {
  FLastForeground = GetForegroundWindow();
  cmdFadeWhenInactive->setChecked(FFade);
  cmdFadeWhenInactive->setEnabled(HasSetLayeredWindowAttributes());
  const bool loaded = FCurrent && FCurrent->Keyboard;
  cmdPrint->setEnabled(loaded);
  cmdViewAsWebPage->setEnabled(loaded);
  if (FCurrent) FFileName = FCurrent->FileName;
  cmdKeyCaps->clear();
  auto addItem = [this](const std::string& caption, int tag) {
    QAction* item = cmdKeyCaps->addAction(QString::fromStdString(caption));
    item->setData(tag);
    item->setCheckable(true);
    item->setChecked(tag == FKeyCap);
    connect(item, &QAction::triggered, this, [this, item] { KeyCapClick(item); });
  };
  // Standard is number 1, so table row i gets i + 2. Only the first eight rows get an access key,
  // the digits 2 to 9; row 8 is shown as a plain 10.
  addItem("&1  Standard", -1);
  for (size_t i = 0; i < KeyBitmaps.size(); ++i)
    addItem((i < 8 ? "&" : "") + IntToStr(static_cast<int>(i) + 2) + "  " + KeyBitmaps[i].Name,
            static_cast<int>(i));
}

void TfrmVisualKeyboard::cmdHideClick() {
  close();
}

void TfrmVisualKeyboard::closeEvent(QCloseEvent* event) {
  event->accept();
  // A later close of the same window must neither save the options nor call OnClosed again.
  if (destroyed_) return;
  destroyed_ = true;
  // The options are saved when the window closes, not when it is freed: a failing write is
  // shown, and the program still ends.
  try {
    FormDestroy();
  } catch (const std::exception& e) {
    TApplication::ShowException(e);
  }
  if (OnClosed) OnClosed();
}

void TfrmVisualKeyboard::contextMenuEvent(QContextMenuEvent* event) {
  mnuPopupPopup();
  mnuPopup->exec(event->globalPos());
}

// Only watches: the base class returns false, so the event still reaches its widget.
bool TfrmVisualKeyboard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter)
    CMMouseEnter(qobject_cast<QWidget*>(watched));
  else if (event->type() == QEvent::Leave)
    CMMouseLeave();
  return QWidget::eventFilter(watched, event);
}

// Pairs each shift-state bit with the virtual key that produces it. The bits must agree with those
// of the frame and of GetPhysicalShiftState. Shift has a single bit in both modes.
std::vector<TfrmVisualKeyboard::ModifierRow> TfrmVisualKeyboard::ModifierRows() const {
  if (frameKeyboard->LRShift())
    return {{1, VK_SHIFT}, {8, VK_LCONTROL}, {32, VK_LMENU}, {16, VK_RCONTROL}, {64, VK_RMENU}};
  return {{1, VK_SHIFT}, {2, VK_CONTROL}, {4, VK_MENU}};
}

// Brings the modifiers to the state shown on the keyboard, sends the key, then puts them back.
// With Shift latched but not held it sends Shift down, key down, key up, Shift up; with Shift held
// but not latched, Shift goes up first and down again at the end.
void TfrmVisualKeyboard::KeyClick(QObject* sender) {
  auto* key = static_cast<TKeyBtn*>(sender);
  const int scan = StrToIntDef("$" + key->text().toStdString(), 0);
  const uint32_t vk = MapVirtualKeyEx(static_cast<uint32_t>(scan), MAPVK_VSC_TO_VK, FHKL);
  const int wanted = frameKeyboard->ShiftState();
  // Read once, before any stroke is sent: the strokes change what GetAsyncKeyState reports, and
  // RestoreModifier needs the user's real state.
  const int held = GetPhysicalShiftState();
  const std::vector<ModifierRow> rows = ModifierRows();
  for (const ModifierRow& row : rows)
    PressModifier(wanted, held, row.bit, row.vk);
  keybd_event(static_cast<uint8_t>(vk), static_cast<uint8_t>(scan), 0, 0);
  keybd_event(static_cast<uint8_t>(vk), static_cast<uint8_t>(scan), KEYEVENTF_KEYUP, 0);
  for (const ModifierRow& row : rows)
    RestoreModifier(wanted, held, row.bit, row.vk);
}

int TfrmVisualKeyboard::GetPhysicalShiftState() {
  // The high bit means the key is down now; the low bit, a press since an earlier call, is
  // ignored.
  auto down = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
  int state = down(VK_SHIFT) ? 1 : 0;
  if (frameKeyboard->LRShift()) {
    if (down(VK_LCONTROL)) state |= 8;
    if (down(VK_RCONTROL)) state |= 16;
    if (down(VK_LMENU)) state |= 32;
    if (down(VK_RMENU)) state |= 64;
  } else {
    if (down(VK_CONTROL)) state |= 2;
    if (down(VK_MENU)) state |= 4;
  }
  return state;
}

namespace {

// The right Ctrl and Alt share their scan codes with the left ones and differ by the extended
// flag.
uint32_t ExtendedFlag(int vk) {
  return vk == VK_RCONTROL || vk == VK_RMENU ? KEYEVENTF_EXTENDEDKEY : 0;
}

}  // namespace

// Sends a stroke only where the wanted and held states differ; a modifier already as wanted is
// left alone.
void TfrmVisualKeyboard::PressModifier(int wanted, int held, int bit, int vk) {
  const uint32_t ext = ExtendedFlag(vk);
  if ((wanted & bit) && !(held & bit))
    keybd_event(static_cast<uint8_t>(vk), 0, ext, 0);
  else if (!(wanted & bit) && (held & bit))
    keybd_event(static_cast<uint8_t>(vk), 0, ext | KEYEVENTF_KEYUP, 0);
}

// The exact reverse of PressModifier, so it must get the same wanted and held values.
void TfrmVisualKeyboard::RestoreModifier(int wanted, int held, int bit, int vk) {
  const uint32_t ext = ExtendedFlag(vk);
  if ((wanted & bit) && !(held & bit))
    keybd_event(static_cast<uint8_t>(vk), 0, ext | KEYEVENTF_KEYUP, 0);
  else if (!(wanted & bit) && (held & bit))
    keybd_event(static_cast<uint8_t>(vk), 0, ext, 0);
}

// Starts the tmrUpdate delay when the physical modifiers differ from those last taken over, and
// cancels it when they return. A quick tap of Shift therefore does not relabel the keys. The
// Enabled test leaves a delay already running alone. Modifiers latched by mouse do not count here
// and stay latched until a physical one changes.
void TfrmVisualKeyboard::tmrCheckTimer() {
  const int state = GetPhysicalShiftState();
  if (state != FLastPhysicalShift) {
    if (!tmrUpdate->Enabled()) tmrUpdate->SetEnabled(true);
  } else {
    tmrUpdate->SetEnabled(false);
  }
}

void TfrmVisualKeyboard::tmrUpdateTimer() {
  // One update for each delay; tmrCheck starts the next one. The physical state read now replaces
  // whatever was latched by mouse.
  tmrUpdate->SetEnabled(false);
  const int state = GetPhysicalShiftState();
  FLastPhysicalShift = state;
  frameKeyboard->SetShiftState(state);
  RefreshKeys(false);
}

void TfrmVisualKeyboard::tmrFadeTimer() {
  // From 255 the steps give 185, 115 and then 45, which is raised to 80 and ends the fade on the
  // third tick.
  FAlpha -= kFadeStep;
  if (FAlpha <= kFaded) {
    FAlpha = kFaded;
    tmrFade->SetEnabled(false);
  }
  SetLayeredWindowAttributes(this, 0, static_cast<uint8_t>(FAlpha), LWA_ALPHA);
}

void TfrmVisualKeyboard::CMMouseEnter(QWidget* control) {
  if (control != frameKeyboard) return;
  if (HasSetLayeredWindowAttributes() && FFade)
    SetLayeredWindowAttributes(this, 0, kOpaque, LWA_ALPHA);
}

void TfrmVisualKeyboard::CMMouseLeave() {
  // Leaving a key for another key or for the window's border changes nothing.
  if (frameGeometry().contains(CursorPos())) return;
  // Each fade starts again from full opacity, wherever an earlier one ended.
  FAlpha = kOpaque;
  if (HasSetLayeredWindowAttributes() && FFade) tmrFade->SetEnabled(true);
}

void TfrmVisualKeyboard::cmdFadeWhenInactiveClick() {
  // Give the foreground back to the window that had it when the menu opened.
  const uint32_t thread = GetWindowThreadProcessId(FLastForeground, nullptr);
  // Windows restricts which threads may set the foreground window; sharing the input state of the
  // thread that owns the target lets the call through. The attachment is undone right after it.
  AttachThreadInput(GetCurrentThreadId(), thread, true);
  SetForegroundWindow(FLastForeground);
  AttachThreadInput(GetCurrentThreadId(), thread, false);
  // Only the option changes here; the mouse handlers read it at the next enter or leave, and
  // FormDestroy saves it.
  FFade = !FFade;
}

}  // namespace zt
