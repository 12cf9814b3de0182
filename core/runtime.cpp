/*
 * Posts one registered message to whichever window matches the given class, without waiting for it
 * to be handled; with no match, nothing is sent.
 */
#include "core/runtime.h"

#include "platform/windows.h"

namespace zt {

void NotifyRuntimeRefresh() {
  UINT message = RegisterWindowMessage(SWM_ZentypRefresh);
  if (HWND window = FindWindow(SRuntimeWindowClass, SRuntimeWindowTitle))
    PostMessage(window, message, 0, 0);
}

void RefreshVisualKeyboard() {
  UINT message = RegisterWindowMessage(SWM_ZentypRefresh);
  if (HWND window = FindWindow(SVisualKeyboardWindowClass, nullptr))
    PostMessage(window, message, 0, 0);
}

}  // namespace zt
