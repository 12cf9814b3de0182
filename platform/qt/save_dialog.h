#pragma once

#include <string>

#include "platform/qt/open_dialog.h"

namespace zt {

// The VCL's file-save dialog: as the open dialog, but any name may be given, and a name
// without an extension gets DefaultExt. It asks nothing about a file that exists: whoever
// saves asks what it needs to. The test seam of TOpenDialog picks for it too.
class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;

  std::string DefaultExt;  // without the dot

 protected:
  const char* DefaultTitle() const override { return "Save As"; }
  void Prepare(QFileDialog& dialog) const override;
  std::string Completed(const std::string& fileName) const override;
};

}  // namespace zt
