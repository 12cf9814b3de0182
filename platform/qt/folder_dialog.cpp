#include "platform/qt/folder_dialog.h"

#include <QFileDialog>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/qt/drive_places.h"
#include "platform/qt/owned_windows.h"
#include "platform/registry/registry.h"

namespace zt {
namespace {

TPBFolderDialog::TChooser& Chooser() {
  static TPBFolderDialog::TChooser chooser;
  return chooser;
}

// The folder itself when it exists, else the nearest parent that does; '' when none does.
std::string ExistingStart(std::string folder) {
  while (!folder.empty()) {
    if (DirectoryExists(folder)) return folder;
    const std::string parent = ExtractFileDir(ExcludeTrailingBackslash(folder));
    if (parent == folder) break;
    folder = parent;
  }
  return "";
}

}  // namespace

void TPBFolderDialog::SetChooserForTests(TChooser chooser) {
  Chooser() = std::move(chooser);
}

bool TPBFolderDialog::Execute() {
  std::optional<std::string> chosen;
  if (Chooser()) {
    chosen = Chooser()(*this);
  } else {
    if (!Machine().hasDisplay) return false;
    // Qt's own dialog: it lists only folders, shows the path it is in, and has its
    // new-folder button on the tool bar.
    QFileDialog dialog(owner_, QString::fromStdString(Caption));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    AddDrivePlaces(dialog);
    KeepWithOwner(&dialog, owner_ ? owner_ : OwnerForNewWindow(&dialog));
    const std::string start = ExistingStart(Folder);
    if (!start.empty()) dialog.setDirectory(QString::fromStdString(HostPath(start)));
    InterruptRegistryGroups();  // the dialog waits for a person
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = WindowsPath(dialog.selectedFiles().first().toStdString());
  }
  if (!chosen) return false;
  Folder = ExcludeTrailingBackslash(*chosen);
  return true;
}

}  // namespace zt
