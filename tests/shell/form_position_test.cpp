// Where a window opens when its owner is in a corner of the screen: centred on the screen
// whatever the owner, or over its owner, as each window's description says.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <functional>

#include "core/keyboard_info.h"
#include "core/shell_path.h"
#include "shell/form_loader.h"
#include "shell/forms/frm_underlying_layout.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support_qt/form_helpers.h"
#include "viskbd/frm_visual_keyboard_export_html_params.h"

namespace zt {
namespace {

TEST(FormPosition, CentredOnTheScreenOrOverTheOwner) {
  test::ScopedPlatform machine(test::WithDisplay());
  test::InstallScriptedPrompter();
  ZTShellPath = "C:\\Zentyp\\ztshell.exe";
  TKeyboardInfo keyboard;
  keyboard.Name = "Greek";
  // An owner in the bottom-right corner, large enough that a window over it stays on the
  // screen.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QWidget owner;
  owner.setGeometry(screen.right() - 480, screen.bottom() - 400, 480, 400);
  owner.show();
  const QPoint screenCentre = screen.center();
  const struct {
    const char* name;
    std::function<void()> open;
    bool onTheScreen;
  } rows[] = {
      {"install confirmation",
       [&] { ShowInstallForm(&owner, nullptr, &keyboard, "C:\\kbd.ztx", ""); }, true},
      {"underlying layout", [&] { TfrmUnderlyingLayout(&owner).ShowModal(); }, true},
      {"export options", [&] { TfrmVisualKeyboardExportHTMLParams(&owner).ShowModal(); }, true},
      {"viewer", [&] { ShowViewPackageForm(&owner, nullptr, &keyboard, 0, "C:\\kbd.ztx", ""); },
       false},
      {"About box", [&] { ShowAboutForm(&owner, [](QObject*) {}); }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QRect opened;
    test::WhenShown([&](TForm& form) {
      opened = form.frameGeometry();
      form.SetModalResult(mrCancel);
    });
    row.open();
    const QPoint expected = row.onTheScreen ? screenCentre : owner.frameGeometry().center();
    EXPECT_LE((opened.center() - expected).manhattanLength(), 2)
        << opened.x() << "," << opened.y() << " " << opened.width() << "x" << opened.height();
  }
}

}  // namespace
}  // namespace zt
