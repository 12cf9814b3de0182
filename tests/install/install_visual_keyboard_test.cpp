/*
 * Runs InstallVisualKeyboard on an emulated machine and checks its result, the path it records
 * under the keyboard's registry key and the files left in the keyboard's folder. A table of cases
 * drives the first test: each row prepares a fresh machine, makes one install call and compares
 * the state afterwards. The second test names the keyboard itself and also feeds in a file that
 * cannot be read. A message window counts refresh notices, so it has to be open before the call
 * and drained after it.
 */
#include "install/install_visual_keyboard.h"

#include <poll.h>

#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "core/runtime.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/windows.h"
#include "tests/install/install_machine.h"
#include "tests/support/zvk_writer.h"

namespace zt {
namespace {

using test::InstallMachine;

const std::string kKey = std::string(regnames::SRegKey_Zentyp60) + "\\Installed Keyboards\\kb";
const std::string kDir = "C:\\K\\kb\\";

// The keyboard name goes inside the file, where the installer can find it when the caller passes
// none. The font name is only a marker that tells one file's contents from another's.
std::string Zvk(const std::string& keyboard, const std::string& font) {
  return test::ZvkWriter().AssociatedKeyboard(keyboard).AnsiFont(font, -12, 0).Build();
}

// Gives UTF-16LE for ASCII input only, by adding a zero byte to each character: "kb" becomes 'k',
// 0, 'b', 0. The font name is searched for in the raw file bytes in this form.
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char ch : ascii)
    out += std::string{ch, '\0'};
  return out;
}

// How many refresh notices an open visual keyboard window received.
struct VisualKeyboardWindow {
  int refreshes = 0;
  // The callback captures this, so the object must not be copied or moved. The counter is declared
  // first and so is initialised before a message can reach the callback.
  MessageWindow window{SVisualKeyboardWindowClass, "kb - Visual Keyboard",
                       [this](UINT msg, WPARAM, LPARAM) {
                         refreshes += RegisteredMessageName(msg) == SWM_ZentypRefresh;
                       }};
  int Received() {
    pollfd fd{window.Fd(), POLLIN, 0};
    // Ends after 100 ms without a message, so a row that expects no notice waits that long once.
    while (poll(&fd, 1, 100) > 0)
      window.Dispatch();
    return refreshes;
  }
};

TEST(InstallVisualKeyboard, CopiesFirstAndKeepsThePreviousFileOnFailure) {
  // kNotInstalled leaves the key without values, kNoKeyboardFile writes the id but not the
  // keyboard's file, and kFaultOnCopy makes the copy to kb.zvk fail.
  enum Setup { kNone, kFaultOnCopy, kNotInstalled, kNoKeyboardFile };
  const struct Case {
    const char* what;
    const char* previous;  // the recorded visual keyboard's file name in kDir; '' none
    const char* given;     // the file installed
    Setup setup;
    TInstallStatus status;
    const char* value;                // "visual keyboard" afterwards
    std::vector<std::string> absent;  // files of kDir that must be gone
    // Not simply one per success: the keyboard that is not installed expects a notice too.
    int refreshes;
  } cases[] = {
      {"same name", "kb.zvk", "C:\\in\\kb.zvk", kNone, isInstalled, "C:\\K\\kb\\kb.zvk", {}, 1},
      {"a name differing only in case",
       "kb.zvk",
       "C:\\in\\KB.zvk",
       kNone,
       isInstalled,
       "C:\\K\\kb\\KB.zvk",
       {},
       1},
      {"another name",
       "old.zvk",
       "C:\\in\\kb.zvk",
       kNone,
       isInstalled,
       "C:\\K\\kb\\kb.zvk",
       {"old.zvk"},
       1},
      {"the installed file given again",
       "kb.zvk",
       "C:\\K\\kb\\kb.zvk",
       kNone,
       isInstalled,
       "C:\\K\\kb\\kb.zvk",
       {},
       1},
      {"keyboard not installed",
       "",
       "C:\\in\\kb.zvk",
       kNotInstalled,
       isFailed,
       "<none>",
       {"kb.zvk"},
       1},
      {"no keyboard file recorded",
       "",
       "C:\\in\\kb.zvk",
       kNoKeyboardFile,
       isFailed,
       "<none>",
       {"kb.zvk"},
       0},
      {"copy failure",
       "old.zvk",
       "C:\\in\\kb.zvk",
       kFaultOnCopy,
       isFailed,
       "C:\\K\\kb\\old.zvk",
       {"kb.zvk"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallMachine m;
    if (c.setup != kNotInstalled)
      m.SetValue(HKEY_LOCAL_MACHINE, kKey, "zentyp keyboard id", "00000000");
    if (c.setup != kNotInstalled && c.setup != kNoKeyboardFile)
      m.SetValue(HKEY_LOCAL_MACHINE, kKey, "zentyp file", kDir + "kb.ztx");
    if (*c.previous) {
      m.WriteFile(kDir + c.previous, Zvk("kb", "Previous"));
      m.SetValue(HKEY_LOCAL_MACHINE, kKey, "visual keyboard", kDir + c.previous);
    }
    // The row that gives the installed file again is left out by this prefix test; writing it here
    // would replace the "Previous" marker checked below.
    if (std::string(c.given).rfind("C:\\in\\", 0) == 0) m.WriteFile(c.given, Zvk("kb", "Given"));
    if (c.setup == kFaultOnCopy) {
      auto faults = std::make_unique<InjectedFileFaults>();
      faults->Fail(FileOperation::Copy, kDir + "kb.zvk", ERROR_ACCESS_DENIED);
      m.machine_->Replace<FileFaults>(std::move(faults));
    }
    VisualKeyboardWindow window;
    EXPECT_EQ(InstallVisualKeyboard(c.given, ""), c.status);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kKey, "visual keyboard"), c.value);
    for (const std::string& file : c.absent)
      EXPECT_FALSE(m.Exists(kDir + file)) << file;
    if (c.status == isInstalled) {
      // The recorded file is there, with the given file's contents.
      ASSERT_TRUE(m.Exists(c.value));
      // The right side is a std::string, so text is compared and not pointers. Only the file
      // installed onto itself keeps the font "Previous".
      const std::string font = c.given == kDir + "kb.zvk" ? "Previous" : "Given";
      EXPECT_NE(test::ReadHostFile(HostPath(c.value)).find(Utf16(font)), std::string::npos)
          << "the font of " << font;
    }
    // The old file may go only after the new one is in place, or the recorded path would point at
    // nothing.
    if (c.setup == kFaultOnCopy) {
      EXPECT_TRUE(m.Exists(kDir + "old.zvk"));
    }
    EXPECT_EQ(window.Received(), c.refreshes);
  }
}

TEST(InstallVisualKeyboard, ANamedKeyboardWinsOverTheFileAndAnUnreadableFileRaises) {
  InstallMachine m;
  m.SetValue(HKEY_CURRENT_USER, kKey, "zentyp file", kDir + "kb.ztx");
  m.WriteKeyboard(kDir + "kb.ztx");
  // The file claims the keyboard "other", yet the value must land under "kb", the name passed in
  // the call.
  m.WriteFile("C:\\in\\v.zvk", Zvk("other", "Given"));
  EXPECT_EQ(InstallVisualKeyboard("C:\\in\\v.zvk", "kb"), isInstalled);
  EXPECT_EQ(m.Value(HKEY_CURRENT_USER, kKey, "visual keyboard"), kDir + "v.zvk");
  m.WriteFile("C:\\in\\bad.zvk", "not a visual keyboard");
  EXPECT_THROW(InstallVisualKeyboard("C:\\in\\bad.zvk", "kb"), Exception);
  // The exception must come before anything is recorded, so the value still names the file of the
  // first install.
  EXPECT_EQ(m.Value(HKEY_CURRENT_USER, kKey, "visual keyboard"), kDir + "v.zvk");
}

}  // namespace
}  // namespace zt
