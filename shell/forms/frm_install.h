#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/keyboard_info.h"
#include "forms/form.h"

class QPushButton;

namespace zt {

class TEdit;
class TImage;
class TMemo;
class TPackage;
class TPanel;
class TReadmeView;

// The simple confirmation before a package or a single keyboard is installed: what it is,
// its readme and picture, and Install, Cancel or "&Advanced..." (mrYes), which leads to the
// package viewer. The form loader makes it itself; there is no product class of it.
class TfrmInstall : public TForm {
  Q_OBJECT

 public:
  explicit TfrmInstall(QWidget* owner);
  ~TfrmInstall() override;

  TLabel* lblTitle;
  TImage* imgPackageIcon;
  TImage* imgKeyboardIcon;
  TPanel* panDetails;
  TPanel* panBottom;
  QPushButton* cmdAdvanced;
  TPanel* panCommands;
  QPushButton* cmdInstall;
  QPushButton* cmdCancel;
  TPanel* panPackageImageHolder;
  TPanel* panPackageImage;
  TImage* imgPackage;
  TPanel* panInformation;
  TLabel* lblPackageNotes;
  TPanel* panReadme;
  TWebBrowser* webReadme;
  TMemo* memoReadme;

  // The folder, with its trailing backslash, of the package's unpacked files; before
  // SetPackage, which looks them up there.
  void SetTempPath(const std::string& path) { TempPath = path; }
  // The package is the caller's and must outlive the window.
  void SetPackage(const TPackage* package);
  void SetKeyboardInfo(const TKeyboardInfo& info);
  void SetFileName(const std::string& fileName) { FileName = fileName; }

  // Only the readme itself opens in the window; every other link goes to the user's
  // browser or mail program.
  void webReadmeBeforeNavigate2(const std::string& url, bool& cancel);

  // The detail rows, slot by slot; null for an empty slot.
  static constexpr int kDetailSlots = 6;
  TLabel* DetailLabel(int slot) const { return detailLabels_[slot]; }
  TEdit* DetailEdit(int slot) const { return detailEdits_[slot]; }

 private:
  void UpdateTitle();
  void FillPackageDetails();
  void FillKeyboardDetails();
  void ShowReadme(const std::string& path);
  void ClearDetails();
  void AddDetail(const std::string& caption, const std::string& text, const std::string& url);
  void ArrangeDetails();
  void DetailLinkClick(TEdit* sender);

  std::string FileName;
  std::string TempPath;
  TKeyboardInfo KeyboardInfo;
  const TPackage* Package = nullptr;
  std::array<TEdit*, kDetailSlots> detailEdits_{};
  std::array<TLabel*, kDetailSlots> detailLabels_{};
  std::unique_ptr<TReadmeView> readme_;
};

}  // namespace zt
