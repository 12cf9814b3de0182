// Control Panel's input-language settings: "control.exe" and "rundll32.exe" with the command
// lines that open them start this program (the caller has already checked the line). It
// works on the machine of ZENTYP_PREFIX, as the program that started it does.
#include <QApplication>
#include <cstdio>

#include "platform/exception.h"
#include "platform/platform.h"
#include "platform/prefix.h"
#include "tools/ztinput/input_window.h"

int main(int argc, char** argv) {
  bool display = false;
  try {
    display = zt::Machine().hasDisplay;
    zt::EnsurePrefix();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ztinput: %s\n", e.what());
    return 2;
  }
  if (!display) {
    std::fprintf(stderr, "ztinput: the input-language settings need a display.\n");
    return 1;
  }
  QApplication app(argc, argv);
  zt::input::TInputSettingsWindow window;
  window.show();
  return app.exec();
}
