#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/keyboard_info.h"
#include "forms/form.h"

class QGroupBox;
class QListWidget;
class QPushButton;

namespace zt {

class TEdit;
class TMemo;
class TPackage;
class TPageControl;
class TPanel;
class TReadmeView;
class TTabSheet;

// Everything about a package archive (its information and readme, keyboards, fonts and files)
// or about a single compiled keyboard, on pages that show as they are filled. Mode 0 views
// ("-v"); mode 1 is the detailed install confirmation, which answers mrOk to install.
class TfrmViewPackage : public TForm {
  Q_OBJECT

 public:
  explicit TfrmViewPackage(QWidget* owner);
  ~TfrmViewPackage() override;

  TPageControl* pages;
  TTabSheet* tabPackageDetails;
  TTabSheet* tabKeyboard;
  TTabSheet* tabKeyboards;
  TTabSheet* tabFonts;
  TTabSheet* tabFiles;

  TLabel* lblPackageNotes;
  TPanel* panReadme;
  TWebBrowser* webReadme;

  TEdit* editName;
  TEdit* editEncoding;
  TEdit* editHotkey;
  TEdit* editLanguage;
  TMemo* memoCopyright;
  TMemo* memoMessage;
  TLabel* lblNotAdmin;

  QListWidget* lbKeyboards;
  TEdit* editKeyboardsName;
  TEdit* editKeyboardsEncodings;
  TEdit* editKeyboardsHotkey;
  TMemo* memoKeyboardsCopyright;
  TMemo* memoKeyboardsMessage;
  TLabel* lblKeyboardsNotAdmin;

  QListWidget* lbFonts;
  TEdit* editFontFamily;
  TEdit* editFontStyle;
  TEdit* editFontVersion;
  TMemo* editFontCopyright;
  QPushButton* cmdViewFont;

  QListWidget* lbInstallFiles;
  TEdit* editFileType;
  TEdit* editFileName;
  TEdit* editFileDescription;

  QPushButton* cmdAbout;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  // The folder, with its trailing backslash, of the package's unpacked files.
  void SetTempPath(const std::string& path) { TempPath = path; }
  // The package is the caller's and must outlive the window.
  void SetPackage(const TPackage* package);
  // Ignored once a package is set.
  void SetKeyboardInfo(const TKeyboardInfo& info);
  void SetMode(uint8_t mode);
  void SetFileName(const std::string& fileName);

  void FormCreate();
  void FormShow() override;
  void pagesChange();
  void lbKeyboardsClick();
  void lbFontsClick();
  void lbInstallFilesClick();
  void cmdViewFontClick();
  void cmdAboutClick();
  void webReadmeBeforeNavigate2(const std::string& url, bool& cancel);
  void InfoEditClick(TEdit* sender);

  // The package information rows, slot by slot; null for an empty slot.
  static constexpr int kDetailSlots = 10;
  TLabel* DetailLabel(int slot) const { return detailLabels_[slot]; }
  TEdit* DetailEdit(int slot) const { return detailEdits_[slot]; }

  // The shell's name of the type of the unpacked file, "Unknown type" when it has none.
  std::string GetFileTypeName(const std::string& name) const;

 private:
  // Places the copyright and message groups and the note below them on the keyboard pages.
  void ArrangeKeyboardTexts();
  void UpdateCaption();
  void UpdateControls();
  void FillPackageDetails();
  void FillKeyboards();
  void FillKeyboardDetails();
  void FillFonts();
  void FillFiles();
  void ShowReadme(const std::string& path);
  void ClearDetails();

  std::string CaptionPrefix;
  TKeyboardInfo KeyboardInfo;
  const TPackage* Package = nullptr;
  uint8_t Mode = 0;
  std::string FileName;
  std::array<TEdit*, kDetailSlots> detailEdits_{};
  std::array<TLabel*, kDetailSlots> detailLabels_{};
  std::string TempPath;
  std::unique_ptr<TReadmeView> readme_;
};

}  // namespace zt
