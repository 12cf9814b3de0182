#include "platform/qt/save_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/qt/folder_dialog.h"
#include "tests/support/scoped_platform.h"
#include "tests/support_qt/form_helpers.h"

namespace zt {
namespace {

TEST(SaveDialog, WindowsPatternsAndTheDefaultExtension) {
  EXPECT_EQ(TOpenDialog::NameFilters("Web pages (*.htm, *.html)|*.htm?"),
            QStringList{"Web pages (*.htm, *.html)(*.htm? *.htm)"});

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
  TOpenDialog::SetChooserForTests(nullptr);
}

// What the user sees of the dialog that comes up: its title, its filters' texts, the places
// of its side bar (by name and folder), and whether it asks before overwriting.
struct ShownDialog {
  std::string title;
  std::vector<std::string> filters;
  std::map<std::string, std::string> places;
  bool confirmsOverwrite = true;
};

ShownDialog WhatShows(const std::function<void()>& execute) {
  ShownDialog shown;
  QTimer::singleShot(10, [&shown] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown.title = dialog->windowTitle().toStdString();
    if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
      for (int i = 0; i < types->count(); ++i)
        shown.filters.push_back(types->itemText(i).toStdString());
    if (auto* sidebar = dialog->findChild<QListView*>("sidebar")) {
      QAbstractItemModel* model = sidebar->model();
      for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        shown.places[model->data(index).toString().toStdString()] =
            model->data(index, Qt::UserRole + 1).toUrl().toLocalFile().toStdString();
      }
    }
    shown.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    dialog->reject();
  });
  execute();
  return shown;
}

TEST(FileDialogs, TitlesFiltersAndTheDrivesAsTheUserSeesThem) {
  test::ScopedPlatform machine(test::WithDisplay());
  const std::string driveC = HostPath("C:\\"), driveZ = HostPath("Z:\\");
  auto dropSlash = [](std::string path) {
    while (path.size() > 1 && path.back() == '/')
      path.pop_back();
    return path;
  };

  TOpenDialog open(nullptr);
  open.Title = "Install Zentyp Keyboard";
  open.Filter = "Zentyp files (*.ztx, *.ztp)|*.ztx;*.ztp|All files (*.*)|*.*";
  ShownDialog shown = WhatShows([&open] { open.Execute(); });
  EXPECT_EQ(shown.title, "Install Zentyp Keyboard");
  EXPECT_EQ(shown.filters,
            (std::vector<std::string>{"Zentyp files (*.ztx, *.ztp)", "All files (*.*)"}));
  EXPECT_EQ(dropSlash(shown.places["C:"]), dropSlash(driveC));
  EXPECT_EQ(dropSlash(shown.places["Z:"]), "/");
  EXPECT_EQ(shown.places.size(), 4u) << "the computer, home, C: and Z:, and no place kept from "
                                        "an earlier dialog";

  open.Title.clear();
  EXPECT_EQ(WhatShows([&open] { open.Execute(); }).title, "Open");

  TSaveDialog save(nullptr);
  save.Filter = "Web pages (*.htm, *.html)|*.htm?";
  save.DefaultExt = "html";
  shown = WhatShows([&save] { save.Execute(); });
  EXPECT_EQ(shown.title, "Save As");
  EXPECT_EQ(shown.filters, std::vector<std::string>{"Web pages (*.htm, *.html)"});
  EXPECT_FALSE(shown.confirmsOverwrite);
  EXPECT_EQ(dropSlash(shown.places["C:"]), dropSlash(driveC));

  TPBFolderDialog folder(nullptr);
  folder.Folder = "C:\\Program Files";
  shown = WhatShows([&folder] { folder.Execute(); });
  EXPECT_EQ(dropSlash(shown.places["C:"]), dropSlash(driveC));
  EXPECT_EQ(dropSlash(shown.places["Z:"]), dropSlash(driveZ));
}

}  // namespace
}  // namespace zt
