#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/keyboard_layouts.h"
#include "platform/top_level_windows.h"
#include "platform/windows.h"
#include "viskbd/frame_keyboard.h"
#include "viskbd/visual_keyboard_info.h"

class QAction;
class QMenu;

namespace zt {

class MessageWindowNotifier;
class TSaveDialog;
class TTimer;
class TWebBrowser;
class TVisualKeyboard;

// The visual keyboard window: a small tool window, always on top and never active, showing
// the keyboard frame with the texts of the active keyboard's visual keyboard file. Clicks on
// its keys type into the application that has the focus; it fades while the mouse is
// elsewhere. It takes the runtime's messages through a message window of its class.
class TfrmVisualKeyboard : public QWidget {
 public:
  explicit TfrmVisualKeyboard(QWidget* owner = nullptr);
  ~TfrmVisualKeyboard() override;

  TframeKeyboard* frameKeyboard;
  TTimer* tmrCheck;
  TTimer* tmrUpdate;
  TTimer* tmrFade;
  QMenu* mnuPopup;
  QAction* cmdFadeWhenInactive;
  QAction* cmdPrint;
  QAction* cmdViewAsWebPage;
  QMenu* cmdKeyCaps;
  QAction* cmdHide;
  // Prints the exported keyboard; never shown.
  TWebBrowser* web;
  std::unique_ptr<TSaveDialog> dlgSave;

  void FormCreate();
  // Saves the options; runs once, when the window closes.
  void FormDestroy();
  // The runtime's and the installer's messages; true when the message was one of them.
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
  void RefreshKeys(bool reconfigure);
  void ShiftStateChanged();
  void ApplyKeyCap();
  void UpdateSize();
  void KeyCapClick(QAction* item);
  void mnuPopupPopup();
  void cmdPrintClick();
  // The printed page `page` has loaded in the hidden view.
  void webDocumentComplete(const std::string& page);
  void cmdViewAsWebPageClick();
  // Asks for the key style and writes the page; false when the user cancelled.
  bool ExportToHTML(TVisualKeyboard& keyboard, const std::string& fileName);
  void DeleteExportedFiles(const std::string& pageFile);
  void cmdHideClick();

  // Typing and fading.
  void KeyClick(QObject* sender);
  int GetPhysicalShiftState();
  void PressModifier(int wanted, int held, int bit, int vk);
  void RestoreModifier(int wanted, int held, int bit, int vk);
  void tmrCheckTimer();
  void tmrUpdateTimer();
  void tmrFadeTimer();
  void CMMouseEnter(QWidget* control);
  void CMMouseLeave();
  void cmdFadeWhenInactiveClick();

  // What the window holds, for its tests.
  bool Fade() const { return FFade; }
  int KeyCap() const { return FKeyCap; }
  HKL CurrentHKL() const { return FHKL; }
  bool Unicode() const { return FUnicode; }
  int Alpha() const { return FAlpha; }
  const std::string& FileName() const { return FFileName; }
  TVisualKeyboardInfo* Current() const { return FCurrent; }
  TVisualKeyboardInfoList& VisualKeyboards() { return FVisualKeyboards; }
  // Where the mouse is (GetCursorPos); tests put their own here.
  std::function<QPoint()> CursorPos;
  // Called once the window has closed, after FormDestroy.
  std::function<void()> OnClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ModifierRow {
    int bit, vk;
  };
  std::vector<ModifierRow> ModifierRows() const;
  // The hidden browser view that prints and the save dialog of the web page command.
  void CreateExportControls();

  std::string FFileName;
  bool FFade = true;
  int FKeyCap = -1;
  HKL FHKL = 0;
  TVisualKeyboardInfo* FCurrent = nullptr;
  TVisualKeyboardInfoList FVisualKeyboards;
  int FAlpha = 0;
  HTOPWND FLastForeground = nullptr;
  int FLastPhysicalShift = 0;
  bool FUnicode = false;

  UINT wmRefresh_, wmUpdate_, wmUnicode_;
  bool destroyed_ = false;
  std::unique_ptr<MessageWindow> messages_;
  std::unique_ptr<MessageWindowNotifier> notifier_;
};

}  // namespace zt
