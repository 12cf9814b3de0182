/*
 * Turns the open dialog into a save dialog: Prepare sets Qt's mode and Completed adds a missing
 * extension, so "report" with DefaultExt "txt" becomes "report.txt".
 */
#include "platform/qt/save_dialog.h"

#include "platform/paths.h"

namespace zt {

void TSaveDialog::Prepare(QFileDialog& dialog) const {
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
}

std::string TSaveDialog::Completed(const std::string& fileName) const {
  if (DefaultExt.empty() || !ExtractFileExt(fileName).empty()) return fileName;
  return fileName + "." + DefaultExt;
}

}  // namespace zt
