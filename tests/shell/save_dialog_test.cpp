/*
 * Checks the translation of Windows filters to Qt, and that Execute asks again until OnCanClose
 * accepts the name.
 */
#include "platform/qt/save_dialog.h"

#include <gtest/gtest.h>

#include <deque>

namespace zt {
namespace {

TEST(SaveDialog, WindowsPatternsAndTheDefaultExtension) {
  // A Windows "?" may also match nothing at the end, so "*.htm" is added beside "*.htm?".
  EXPECT_EQ(TOpenDialog::NameFilters("Web pages (*.htm, *.html)|*.htm?"),
            QStringList{"Web pages (*.htm, *.html) (*.htm? *.htm)"});

  // The first Execute uses two picks, as the first is refused; nullopt cancels the second.
  std::deque<std::optional<std::string>> picks = {"C:\\out\\refused.html", "C:\\out\\page",
                                                  std::nullopt};
  TOpenDialog::SetChooserForTests([&](const TOpenDialog&) {
    auto pick = picks.front();
    picks.pop_front();
    return pick;
  });
  TSaveDialog dialog(nullptr);
  dialog.DefaultExt = "html";
  std::vector<std::string> asked;
  dialog.OnCanClose = [&](TOpenDialog& sender, bool& canClose) {
    asked.push_back(sender.FileName);
    canClose = asked.size() > 1;
  };
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "C:\\out\\page.html");
  EXPECT_EQ(asked, (std::vector<std::string>{"C:\\out\\refused.html", "C:\\out\\page.html"}));
  EXPECT_FALSE(dialog.Execute());  // Cancel
  // The chooser refers to the local picks and must not outlive them.
  TOpenDialog::SetChooserForTests(nullptr);
}

}  // namespace
}  // namespace zt
