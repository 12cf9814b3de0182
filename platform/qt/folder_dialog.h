#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace zt {

// A folder chooser: file-system folders only, the current folder's path shown, and a button
// that makes a new folder inside the one selected. It starts at Folder (a Windows path; a
// folder that does not exist yet starts at its nearest existing parent) and returns the
// chosen folder there, as a Windows path without a trailing backslash (a drive root keeps
// its).
class TPBFolderDialog {
 public:
  explicit TPBFolderDialog(QWidget* owner) : owner_(owner) {}

  std::string Caption;
  std::string Folder;

  // True when the user chose a folder; Folder then names it. Without a display nothing can
  // be chosen: false.
  bool Execute();

  // Tests choose instead of a person: the folder the user picks (a Windows path), or nothing
  // for Cancel.
  using TChooser = std::function<std::optional<std::string>(const TPBFolderDialog& dialog)>;
  static void SetChooserForTests(TChooser chooser);

 private:
  QWidget* owner_;
};

}  // namespace zt
