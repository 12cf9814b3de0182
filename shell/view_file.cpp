#include "shell/view_file.h"

#include <memory>

#include "core/file_types.h"
#include "core/keyboard_info.h"
#include "core/package_archive.h"
#include "core/product_urls.h"
#include "core/zentyp_message.h"
#include "core/ztp_inf_file.h"
#include "platform/platform.h"
#include "platform/rtl.h"
#include "platform/unzip.h"
#include "shell/forms/frm_view.h"

namespace zt {
namespace {

// The base viewer as the application object's CreateForm makes it for a command line: a
// window of its own, with its own task-bar entry.
std::unique_ptr<TfrmViewPackage> CreateViewer() {
  auto form = std::make_unique<TfrmViewPackage>(nullptr);
  form->SetOwnTaskbarEntry();
  return form;
}

constexpr uint8_t kViewMode = 0;

// Without a display the window says so and is not shown: false then.
bool ShowViewer(TfrmViewPackage& form) {
  form.ShowModal();
  return Machine().hasDisplay;
}

}  // namespace

bool ViewFile(const std::string& FileName) {
  if (IsZTPFile(FileName)) return ViewPackageFile(FileName);
  if (IsZTXFile(FileName)) return ViewKeyboardFile(FileName);
  if (IsZTNFile(FileName)) {
    ShowZentypMessage(Format(SKeyboardSourceFile, {SZentypWebsite}));
    return true;
  }
  if (IsZPSFile(FileName)) {
    ShowZentypMessage(Format(SPackageSourceFile, {SZentypWebsite}));
    return true;
  }
  return false;
}

bool ViewKeyboardFile(const std::string& FileName) {
  TKeyboardInfo info;
  const bool read = GetKeyboardInfo(FileName, info);
  auto form = CreateViewer();
  if (read) form->SetKeyboardInfo(info);
  form->SetMode(kViewMode);
  form->SetFileName(FileName);
  return ShowViewer(*form);
}

bool ViewPackageFile(const std::string& FileName) {
  // Declared first, so that it goes last: the window and the description are gone before the
  // folder with their files is removed, on every way out.
  TPackageTempDir temp;
  TVCLUnZip unzip;
  const std::string description = UnzipPackage(unzip, FileName, temp.Path());
  TZTPInfFile package;
  package.FileName = temp.Path() + description;
  package.LoadIni();
  package.CheckFiles(temp.Path());
  auto form = CreateViewer();
  form->SetTempPath(temp.Path());
  form->SetPackage(&package);
  form->SetMode(kViewMode);
  form->SetFileName(FileName);
  return ShowViewer(*form);
}

}  // namespace zt
