#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/form.h"
#include "platform/exception.h"
#include "platform/windows.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zt {

class TAppInstallLog;
class TCheckBox;
class TCheckListBox;
class TPanel;
class TPanelOverlapped;
class TPBFolderDialog;
class TZTRedistInfFile;

// One row of the setup's option list.
struct TInstallOption {
  uint8_t Kind = 0;  // 0 application files, 1 add-in, 2 package
  std::string Caption;
  int FileIndex = -1;  // the entry of the description's [Files]; -1 for the application files
  bool Enabled = false;
  bool Checked = false;
};

// Raised by CreateStartMenuItems with the reason the Start Menu items could not be made.
ZT_DECLARE_EXCEPTION(EStartMenu, Exception);

// The message the wizard posts to itself to run the install procedure on its own turn of
// the event loop, once the Progress page is up.
inline constexpr UINT WM_USER_INSTALL = WM_USER + 140;

// The product's setup wizard: it installs the product from the installation set in the
// running program's folder (its "ztredist.inf" lists what the set holds). Seven pages on
// top of each other (Welcome, Licence, Readme, Directory, Options, Progress, Finished)
// between a title band and a command band. Creation may fail (the set is incomplete, or
// the log cannot be made): ModalResult is then mrCancel and the wizard must not be shown.
class TfrmAppInstall : public TForm {
  Q_OBJECT

 public:
  explicit TfrmAppInstall(QWidget* owner);
  ~TfrmAppInstall() override;

  TPanel* panTitle;
  QLabel* imgTitle;
  TLabel* lblTitle;
  TPanel* panCommands;
  QPushButton* cmdAbout;
  QPushButton* cmdCancel;
  QPushButton* cmdBack;
  QPushButton* cmdNext;
  TPanelOverlapped* panPageWelcome;
  TLabel* lblURL;
  TPanelOverlapped* panPageLicence;
  TWebBrowser* webLicence;
  TCheckBox* chkAcceptLicense;
  TPanelOverlapped* panPageReadme;
  TWebBrowser* webReadme;
  TPanelOverlapped* panPageDirectory;
  TLabel* lblDirectoryNew;
  TLabel* lblDirectoryOld;
  QLineEdit* editDirectory;
  QPushButton* cmdBrowse;
  TLabel* lblUpgrading1;
  TLabel* lblUpgrading2;
  TLabel* lblUpgrading3;
  TPanelOverlapped* panPageOptions;
  TCheckListBox* clbOptions;
  TPanelOverlapped* panPageProgress;
  QProgressBar* pbProgress;
  TPanelOverlapped* panPageFinished;
  TCheckBox* chkStartZentypNow;
  TCheckBox* chkStartZentypWithWindows;
  std::unique_ptr<TPBFolderDialog> dlgBrowse;

  // Start Menu items are made only when set; the creator sets it before the wizard runs.
  bool CreateStartMenu = false;

  // Shows page 1..7 and sets the buttons and the help context for it.
  virtual void SetPage(int page);
  // Runs the install procedure without showing the wizard: mrOk when it completed, else
  // mrCancel.
  int SilentInstall();

  // The visible page, 1..7; 0 when none is.
  int VisiblePage() const;
  int OptionCount() const;
  TInstallOption* GetOption(int index) const;

  void FormCreate();
  void FormDestroy();
  void cmdNextClick();
  void cmdBackClick();
  void cmdCancelClick();
  void cmdBrowseClick();
  void cmdAboutClick();
  void lblURLClick();
  void clbOptionsClickCheck();
  void chkAcceptLicenseClick();
  void webLicenceBeforeNavigate2(const std::string& url, bool& cancel);
  void webReadmeBeforeNavigate2(const std::string& url, bool& cancel);

  // The install procedure, run when WM_USER_INSTALL arrives.
  void WMUserInstall();

  // Escape and the window manager's close go to Cancel, which asks first; never straight
  // to a close.
  void reject() override;

 protected:
  bool event(QEvent* event) override;

 private:
  // Puts the focus where Enter goes on: on Next (or Finish) when it is enabled, else on the
  // visible page's first control, else on Cancel; no hidden or disabled control keeps it.
  void FocusPage();
  void AddOption(std::unique_ptr<TInstallOption> option);
  void ShowLicencePage();
  void ShowReadmePage();
  void StartInstall();
  bool CheckVersions();
  bool StepProgress();
  void PlainProgressStep();
  void CreateStartMenuItems();
  // The steps of the install procedure; false where it stops.
  bool RunInstallSteps();
  bool CopyApplicationFiles(const std::string& S, const std::string& D);
  void InstallAddinRow(const std::string& S, const std::string& D, const TInstallOption& option);
  bool InstallPackageRow(const std::string& S, const TInstallOption& option);
  void RemoveCancelledFirstInstall();

  // The folder of editDirectory as the procedure takes it: one trailing backslash dropped,
  // then one added.
  std::string InstallFolder() const;
  void LogLine(const std::string& text);
  void LogAndShow(const std::string& text);
  // Runs a handler under the wizard's guard: an exception is logged with the prefix and
  // ends the wizard with mrCancel.
  void Guarded(const char* prefix, const std::function<void()>& handler);
  void LogException(const char* prefix, const std::exception& e);

  std::unique_ptr<TAppInstallLog> Log;
  std::unique_ptr<TZTRedistInfFile> Redist;
  std::string SourceDir;
  std::string DefaultDir;
  std::string LicenceURL;
  std::string ReadmeURL;
  std::array<TPanelOverlapped*, 7> Pages{};
  bool Cancelled = false;
  bool Installing = false;
  bool InstallAppFiles = true;
  bool Found50 = false;
  bool AlreadyInstalled = false;
  std::vector<std::unique_ptr<TInstallOption>> options_;
  // What this run put into the install folder, for the clean-up of a cancelled first
  // install: the files it copied, and the folders step 3 created, deepest first.
  std::vector<std::string> copiedFiles_;
  std::vector<std::string> createdFolders_;
  bool completed_ = false;  // the procedure reached its last step
};

}  // namespace zt
