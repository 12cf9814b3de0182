#pragma once

// The keyboard runtime as this program sees it: the names that pass between the two, in one
// place for the configuration program, the installer and the visual keyboard.
namespace zt {

// The runtime's message window: class and title are both this name.
inline constexpr const char* SRuntimeWindowClass = "Zentyp50";
inline constexpr const char* SRuntimeWindowTitle = "Zentyp50";
// The window class of the visual keyboard, which the runtime tells of layout changes.
inline constexpr const char* SVisualKeyboardWindowClass = "TfrmVisualKeyboard";

// Registered messages.
inline constexpr const char* SWM_ZentypRefresh = "WM_ZENTYPREFRESH";
inline constexpr const char* SWM_VisualKeyboardUpdate = "WM_ZTVISUALKEYBOARD_UPDATE";
inline constexpr const char* SWM_VisualKeyboardUnicode = "WM_ZTVISUALKEYBOARD_UNICODE";

// Held by the runtime for as long as it runs.
inline constexpr const char* SRuntimeMutex = "Quenderwick Zentyp 5.0";

// The runtime's files in the product folder.
inline constexpr const char* SRuntimeExe = "zentyp.exe";
inline constexpr const char* SRuntimeDll = "zentyp32.dll";

// Tells a running runtime to reload the installed and active keyboards. Returns at once;
// when no runtime runs nothing happens.
void NotifyRuntimeRefresh();
// Tells an open visual keyboard window (any title) to reload, after a visual keyboard was
// installed; the runtime itself is not told. Nothing happens when no such window is open.
void RefreshVisualKeyboard();

}  // namespace zt
