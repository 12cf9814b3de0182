#include "shell/forms/frm_install.h"

#include <QPalette>
#include <QPushButton>
#include <algorithm>

#include "core/hotkeys.h"
#include "core/language_names.h"
#include "core/package_info.h"
#include "core/system_services.h"
#include "core/url.h"
#include "core/ztp_inf_file.h"
#include "forms/controls.h"
#include "forms/edit.h"
#include "forms/image.h"
#include "forms/panel.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/qt/web_browser.h"
#include "platform/rtl.h"
#include "shell/forms/icons.h"
#include "shell/forms/readme_view.h"

namespace zt {
namespace {

// The icon is requested at 32 x 32 logical pixels times the screen's ratio, so at a ratio of 2 the
// image can hold 64 x 64 pixels, which stretching fits into the control.
void FillIcon(TImage* image, int resId) {
  image->SetStretch(true);
  image->SetPicture(ProgramIcon(resId).pixmap(QSize(32, 32), image->devicePixelRatioF()).toImage());
}

}  // namespace

TfrmInstall::TfrmInstall(QWidget* owner) : TForm(owner) {
  setObjectName("frmInstall");
  SetBorderStyle(bsDialog);
  SetHelpButton(true);
  SetClientSize(437, 340);
  SetPosition(poScreenCenter);
  SetColor(palette().color(QPalette::Base));
  SetCaption("Quenderwick Zentyp");

  lblTitle = NewLabel("lblTitle", 44, 6);
  lblTitle->setFont(FaceFont({"Arial"}, 19, true));
  imgPackageIcon = new TImage(this, "imgPackageIcon");
  imgPackageIcon->setGeometry(4, 1, 32, 32);
  FillIcon(imgPackageIcon, 3);
  imgKeyboardIcon = new TImage(this, "imgKeyboardIcon");
  imgKeyboardIcon->setGeometry(4, 1, 32, 32);
  FillIcon(imgKeyboardIcon, 2);

  panDetails = new TPanel(this, "panDetails", bvTopLine);
  panDetails->resize(437, 306);
  SetAlign(panDetails, alBottom);

  panBottom = new TPanel(panDetails, "panBottom", bvTopLine);
  panBottom->resize(437, 40);
  SetAlign(panBottom, alBottom);
  cmdAdvanced = NewButton("cmdAdvanced", "&Advanced...", 6, 7, 73, 25, mrYes, panBottom);
  panCommands = new TPanel(panBottom, "panCommands");
  panCommands->resize(162, 40);
  SetAlign(panCommands, alRight);
  cmdInstall = NewButton("cmdInstall", "&Install", 4, 7, 73, 25, mrOk, panCommands);
  cmdCancel = NewButton("cmdCancel", "Cancel", 84, 7, 73, 25, mrCancel, panCommands);
  SetDefaultButton(cmdInstall);

  panPackageImageHolder = new TPanel(panDetails, "panPackageImageHolder");
  panPackageImageHolder->resize(150, 0);
  SetAlign(panPackageImageHolder, alLeft);
  panPackageImage = new TPanel(panPackageImageHolder, "panPackageImage", bvLowered);
  panPackageImage->setGeometry(6, 6, 142, 252);
  imgPackage = new TImage(panPackageImage, "imgPackage");
  imgPackage->SetStretch(true);
  SetAlign(imgPackage, alClient);

  panInformation = new TPanel(panDetails, "panInformation");
  SetAlign(panInformation, alClient);
  lblPackageNotes = NewLabel("lblPackageNotes", 4, 136, "Package information", panInformation);
  panReadme = new TPanel(panInformation, "panReadme");
  panReadme->setGeometry(4, 152, 278, 106);
  SetAnchors(panReadme, akLeft | akTop | akRight);
  readme_ = std::make_unique<TReadmeView>(panReadme, "webReadme");
  webReadme = readme_->Browser();
  memoReadme = new TMemo(panReadme, "memoReadme");
  memoReadme->SetScrollBars(true);
  SetAlign(memoReadme, alClient);
}

// Defined here, where TReadmeView is a complete type, because the header only declares it and
// unique_ptr needs the full class to delete it.
TfrmInstall::~TfrmInstall() = default;

// The package must not be null: its options are read straight away.
void TfrmInstall::SetPackage(const TPackage* package) {
  Package = package;
  FillPackageDetails();
  UpdateTitle();
}

void TfrmInstall::SetKeyboardInfo(const TKeyboardInfo& info) {
  KeyboardInfo = info;
  FillKeyboardDetails();
  UpdateTitle();
}

void TfrmInstall::UpdateTitle() {
  if (!Package) {
    lblTitle->SetCaption("Install Keyboard");
    imgPackageIcon->hide();
  } else {
    lblTitle->SetCaption("Install Package");
    imgKeyboardIcon->hide();
  }
}

void TfrmInstall::FillPackageDetails() {
  const TPackageOptions& options = Package->Options();
  if (std::string readme = UnpackedFilePath(TempPath, options.ReadmeFile()); !readme.empty()) {
    ShowReadme(readme);
  } else {
    panReadme->hide();
    lblPackageNotes->hide();
  }

  // A picture that cannot be decoded is as good as none.
  const std::string picture = UnpackedFilePath(TempPath, options.GraphicFile());
  // An empty path skips the decoding. With a picture the window grows by 100 pixels, from 437 to
  // 537 at first.
  if (!picture.empty() && imgPackage->LoadFromFile(picture))
    SetClientSize(width() + 100, height());
  else
    panPackageImageHolder->hide();

  ClearDetails();
  for (const auto& entry : Package->Info())
    AddDetail(entry->Name(), entry->Description(), entry->URL());
  ArrangeDetails();
}

void TfrmInstall::FillKeyboardDetails() {
  // Leaves the package's rows and readme in place when both sources were given.
  if (Package) return;
  panPackageImageHolder->hide();
  ClearDetails();
  if (!KeyboardInfo.Message.empty()) {
    memoReadme->SetText(KeyboardInfo.Message);
    memoReadme->show();
    webReadme->hide();
  } else {
    panReadme->hide();
    lblPackageNotes->hide();
  }
  AddDetail("Name", KeyboardInfo.Name, "");
  if (!KeyboardInfo.Copyright.empty()) AddDetail("Copyright", KeyboardInfo.Copyright, "");
  AddDetail("Encodings", EncodingsAsString(KeyboardInfo.Encodings), "");
  if (std::string hotkey = HotkeyAsString(KeyboardInfo.HotKey); !hotkey.empty())
    AddDetail("Default hotkey", hotkey, "");
  if (KeyboardInfo.LanguageID != 0)
    AddDetail("Associated language", GetLanguageName(KeyboardInfo.LanguageID), "");
  ArrangeDetails();
}

void TfrmInstall::ShowReadme(const std::string& path) {
  memoReadme->hide();
  webReadme->show();
  readme_->Show(path);
}

void TfrmInstall::webReadmeBeforeNavigate2(const std::string& url, bool& cancel) {
  readme_->BeforeNavigate2(url, cancel);
}

// Deleting a widget also takes it out of its parent's children, so nothing is freed twice. The
// slots must go back to null because AddDetail looks for a null slot and ArrangeDetails stops at
// one.
void TfrmInstall::ClearDetails() {
  for (int i = 0; i < kDetailSlots; i++) {
    delete detailLabels_[i];
    delete detailEdits_[i];
    detailLabels_[i] = nullptr;
    detailEdits_[i] = nullptr;
  }
}

// Takes the first free slot, which keeps the rows without gaps; once all six are taken, further
// details are dropped silently.
void TfrmInstall::AddDetail(const std::string& caption, const std::string& text,
                            const std::string& url) {
  auto slot = std::find(detailEdits_.begin(), detailEdits_.end(), nullptr);
  if (slot == detailEdits_.end()) return;
  const int i = static_cast<int>(slot - detailEdits_.begin());
  auto* label = new TLabel(panInformation, "");
  label->SetCaption(caption);
  // A child added to a parent that is already visible stays hidden until it is shown explicitly.
  label->show();
  auto* edit = new TEdit(panInformation, "");
  edit->resize(edit->width(), 16);
  edit->SetText(text);
  edit->Tag = i;
  edit->OnClick = [this](TEdit* sender) { DetailLinkClick(sender); };
  if (!url.empty()) {
    edit->SetLinkStyle();
    // The hint doubles as the storage for the address that DetailLinkClick opens.
    edit->SetHint(url);
  }
  edit->show();
  detailLabels_[i] = label;
  detailEdits_[i] = edit;
}

void TfrmInstall::ArrangeDetails() {
  int n = 0;
  while (n < kDetailSlots && detailEdits_[n])
    n++;
  int labelWidth = 0;
  for (int i = 0; i < n; i++)
    labelWidth = std::max(labelWidth, detailLabels_[i]->width());
  // A long caption may take at most half the panel, less a margin: with a contents width of 287
  // the limit is (287 - 8) / 2 = 139.
  labelWidth = std::min(labelWidth, (panInformation->contentsRect().width() - 8) / 2);
  for (int i = 0; i < n; i++) {
    // Rows are 20 pixels apart, so the sixth starts at 8 + 20 * 5 = 108 and its edit ends at 124,
    // above the notes label at 136.
    const int top = 8 + 20 * i;
    detailLabels_[i]->SetAutoSize(false);
    detailLabels_[i]->setGeometry(8, top, labelWidth, detailLabels_[i]->height());
    const int left = 8 + labelWidth + 8;
    detailEdits_[i]->setGeometry(left, top, panInformation->width() - left, 16);
  }
}

// Every edit has this handler, but a row without an address has an empty hint and ignores the
// click.
void TfrmInstall::DetailLinkClick(TEdit* sender) {
  if (!sender->Hint().empty()) OpenURL(sender->Hint());
}

}  // namespace zt
