#include "viskbd/viskbd.h"

#include <QEventLoop>
#include <cstdlib>
#include <cstring>

#include "core/runtime.h"
#include "platform/platform.h"
#include "platform/prompter.h"
#include "platform/qt/owned_windows.h"
#include "viskbd/frm_visual_keyboard.h"

namespace zt {

const char* const SVisualKeyboardTitle = "Quenderwick Zentyp Visual Keyboard";
const char* const SNeedsDisplay = "The visual keyboard needs a display and was not shown";

void RunVisualKeyboard() {
  SetApplicationTitle(SVisualKeyboardTitle);
  RunVisualKeyboardForm();
}

void RunVisualKeyboardForm() {
  if (!Machine().hasDisplay) throw ENoDisplay(SNeedsDisplay);
  // The tool window has no taskbar entry, and Qt does not count it as a last window: the
  // loop ends when this window closes.
  QEventLoop loop;
  TfrmVisualKeyboard form;
  form.OnClosed = [&loop] { loop.quit(); };
  // The program has no task-bar button: a tool window is only a hint that task bars may
  // ignore, so the window also asks to be left off.
  form.winId();
  AskSkipTaskbar(&form);
  form.show();
  loop.exec();
}

void PrepareVisualKeyboardPlatform() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (!display || !*display || !wayland || !*wayland) return;
  if (chosen && (std::strcmp(chosen, "offscreen") == 0 || std::strcmp(chosen, "minimal") == 0))
    return;
  setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace zt
