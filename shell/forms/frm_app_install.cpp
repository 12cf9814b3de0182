#include "shell/forms/frm_app_install.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>

#include "core/product_roots.h"
#include "core/product_urls.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "core/url.h"
#include "core/zentyp_options.h"
#include "core/ztp_inf_file.h"
#include "forms/controls.h"
#include "forms/list_boxes.h"
#include "forms/panel.h"
#include "forms/standard_controls.h"
#include "install/app_install_log.h"
#include "install/install_addin.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/qt/folder_dialog.h"
#include "platform/qt/web_browser.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "shell/form_loader.h"
#include "shell/forms/icons.h"
#include "shell/forms/panel_overlapped.h"

namespace zt {
namespace {

const int kClientWidth = 497;
const int kClientHeight = 324;
const int kTitleHeight = 37;
const int kCommandsHeight = 41;
const int kTextLeft = 16;
const int kTextWidth = 465;
const int kBrowserLeft = 36;

const char* const SCaption = "Install Quenderwick Zentyp";
const char* const STitle = "Quenderwick Zentyp 6.0 Setup";
const char* const SNext = "&Next  >";
const char* const SFinish = "&Finish";
const char* const SInvalidDirectory = "You must specify a valid directory name.";
const char* const SErrorStarting = "Error starting install: ";
const char* const SErrorOccurred = "Error occurred during install: ";
const char* const SErrorDuring = "Error during install: ";

// The help context of each page, 1 to 7.
const int kPageHelpContexts[7] = {1100, 1102, 1101, 1103, 1104, 1100, 1105};

TLabel* PageText(QWidget* page, const char* name, int top, int height, const std::string& text) {
  auto* label = new TLabel(page, name);
  label->SetAutoSize(false);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(kTextLeft, top, kTextWidth, height);
  label->SetCaption(text);
  return label;
}

TLabel* PageHeading(QWidget* page, const char* name, int top, const std::string& text) {
  auto* label = new TLabel(page, name);
  label->setFont(FaceFont({"Times New Roman"}, 16, true));
  label->move(kTextLeft, top);
  label->SetCaption(text);
  return label;
}

// The page has no layout to size its children, so the box takes its own size hint here; otherwise
// it would keep the default widget size whatever its caption.
TCheckBox* PageCheckBox(QWidget* page, const char* name, const std::string& caption, int left,
                        int top) {
  auto* box = new TCheckBox(page, name, caption);
  box->move(left, top);
  box->resize(box->sizeHint());
  return box;
}

}  // namespace

TfrmAppInstall::TfrmAppInstall(QWidget* owner) : TForm(owner) {
  setObjectName("frmAppInstall");
  SetBorderStyle(bsSingle);
  SetBorderIcons(0);
  SetClientSize(kClientWidth, kClientHeight);
  SetPosition(poScreenCenter);
  SetHelpContext(1100);
  SetCaption(SCaption);

  panTitle = new TPanel(this, "panTitle");
  panTitle->setGeometry(0, 0, kClientWidth, kTitleHeight);
  {
    QPalette p = panTitle->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    panTitle->setPalette(p);
    panTitle->setAutoFillBackground(true);
  }
  imgTitle = new QLabel(panTitle);
  imgTitle->setObjectName("imgTitle");
  imgTitle->setGeometry(4, 2, 32, 32);
  imgTitle->setPixmap(ProgramIcon(1).pixmap(32, 32));
  lblTitle = NewLabel("lblTitle", 44, 5, STitle, panTitle);
  lblTitle->setFont(FaceFont({"Tahoma"}, 21));
  lblTitle->adjustSize();

  panCommands = new TPanel(this, "panCommands", bvTopLine);
  panCommands->setGeometry(0, kClientHeight - kCommandsHeight, kClientWidth, kCommandsHeight);
  cmdAbout = NewButton("cmdAbout", "&About...", 8, 8, 75, 25, 0, panCommands);
  cmdCancel = NewButton("cmdCancel", "Cancel", 250, 8, 75, 25, 0, panCommands);
  cmdBack = NewButton("cmdBack", "<  &Back", 332, 8, 75, 25, 0, panCommands);
  cmdNext = NewButton("cmdNext", SNext, 412, 8, 75, 25, 0, panCommands);
  connect(cmdAbout, &QPushButton::clicked, this, [this] { cmdAboutClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
  connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBackClick(); });
  connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNextClick(); });
  SetDefaultButton(cmdNext);
  SetActiveControl(cmdNext);

  const char* const pageNames[7] = {"panPageWelcome",   "panPageLicence", "panPageReadme",
                                    "panPageDirectory", "panPageOptions", "panPageProgress",
                                    "panPageFinished"};
  TPanelOverlapped* pages[7];
  for (int i = 0; i < 7; i++) {
    pages[i] = new TPanelOverlapped(this, pageNames[i]);
    pages[i]->setGeometry(0, kTitleHeight, kClientWidth,
                          kClientHeight - kTitleHeight - kCommandsHeight);
  }
  panPageWelcome = pages[0];
  panPageLicence = pages[1];
  panPageReadme = pages[2];
  panPageDirectory = pages[3];
  panPageOptions = pages[4];
  panPageProgress = pages[5];
  panPageFinished = pages[6];
  for (int i = 0; i < 7; i++)
    pages[i]->SetNextPage(pages[(i + 1) % 7]);

  PageHeading(panPageWelcome, "lblWelcomeHeading", 10, "Welcome to Setup");
  PageText(panPageWelcome, "lblWelcome1", 40, 28,
           "Welcome to the Quenderwick Zentyp Setup program.  This program will install "
           "Quenderwick Zentyp on your computer.");
  PageText(panPageWelcome, "lblWelcome2", 76, 28,
           "This program will only install the runtime version of Zentyp.  To create your own "
           "keyboard layouts, you must install Zentyp Developer, which is available for "
           "download at");
  lblURL = NewLabel("lblURL", kTextLeft, 104, SZentypWebsite, panPageWelcome);
  lblURL->SetLinkStyle();
  lblURL->OnClick = [this] { lblURLClick(); };
  PageText(panPageWelcome, "lblWelcome3", 134, 28,
           "It is strongly recommended that you exit all Windows programs before running this "
           "Setup program.");
  PageText(panPageWelcome, "lblWelcome4", 170, 28,
           "Click Cancel to quit Setup and then close any programs you have running.  Click "
           "Next to continue with the Setup program.");

  PageHeading(panPageLicence, "lblLicenceHeading", 10, "Licence Details");
  webLicence = new TWebBrowser(panPageLicence);
  webLicence->setObjectName("webLicence");
  webLicence->setGeometry(kBrowserLeft, 34, 425, 173);
  webLicence->OnBeforeNavigate2 = [this](const std::string& url, bool& cancel) {
    webLicenceBeforeNavigate2(url, cancel);
  };
  webLicence->OnOpenExternal = [](const std::string& url) { OpenURL(url); };
  chkAcceptLicense =
      PageCheckBox(panPageLicence, "chkAcceptLicense", "I accept this &license", kBrowserLeft, 214);
  chkAcceptLicense->OnClick = [this] { chkAcceptLicenseClick(); };

  PageHeading(panPageReadme, "lblReadmeHeading", 10, "Readme Details");
  webReadme = new TWebBrowser(panPageReadme);
  webReadme->setObjectName("webReadme");
  webReadme->setGeometry(kBrowserLeft, 34, 425, 189);
  webReadme->OnBeforeNavigate2 = [this](const std::string& url, bool& cancel) {
    webReadmeBeforeNavigate2(url, cancel);
  };
  webReadme->OnOpenExternal = [](const std::string& url) { OpenURL(url); };

  PageHeading(panPageDirectory, "lblDirectoryHeading", 10, "Installation directory");
  lblDirectoryNew = PageText(panPageDirectory, "lblDirectoryNew", 40, 28,
                             "Setup will install into the following directory.  To change "
                             "this, enter the new directory or select it with the Browse "
                             "button.");
  lblDirectoryOld = PageText(panPageDirectory, "lblDirectoryOld", 40, 28,
                             "Setup has detected that Zentyp is already installed.  The path "
                             "that Zentyp is installed in is shown below.  You must uninstall "
                             "Zentyp and reinstall to change the install path.");
  lblDirectoryOld->setVisible(false);
  editDirectory = new QLineEdit(panPageDirectory);
  editDirectory->setObjectName("editDirectory");
  editDirectory->setGeometry(kTextLeft, 78, 377, 21);
  cmdBrowse = NewButton("cmdBrowse", "B&rowse...", 406, 76, 75, 25, 0, panPageDirectory);
  connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowseClick(); });
  lblUpgrading1 = PageHeading(panPageDirectory, "lblUpgrading1", 116, "Upgrading from Zentyp 5");
  lblUpgrading2 = PageText(panPageDirectory, "lblUpgrading2", 142, 28,
                           "Keyboards and settings installed by users in Zentyp 5.0 will be "
                           "migrated to Zentyp 6.0 the first time they start Zentyp 6.0.");
  lblUpgrading3 = PageText(panPageDirectory, "lblUpgrading3", 176, 28,
                           "Keyboards installed by administrator and global settings from "
                           "Zentyp 5.0 will be migrated during the install process.");
  for (TLabel* label : {lblUpgrading1, lblUpgrading2, lblUpgrading3})
    label->setVisible(false);

  PageHeading(panPageOptions, "lblOptionsHeading", 10, "Installation Options");
  PageText(panPageOptions, "lblOptions", 40, 16,
           "Please select which items you wish to install from the list below");
  clbOptions = new TCheckListBox(panPageOptions, "clbOptions");
  clbOptions->setGeometry(kTextLeft, 60, kTextWidth, 170);
  clbOptions->OnClickCheck = [this] { clbOptionsClickCheck(); };

  PageHeading(panPageProgress, "lblProgressHeading", 10, "Please Wait for Setup to Finish");
  pbProgress = new QProgressBar(panPageProgress);
  pbProgress->setObjectName("pbProgress");
  pbProgress->setGeometry(kTextLeft, 110, kTextWidth, 17);
  pbProgress->setMinimum(0);
  pbProgress->setValue(0);
  pbProgress->setTextVisible(false);

  PageHeading(panPageFinished, "lblFinishedHeading", 10, "Setup complete");
  PageText(panPageFinished, "lblFinished1", 40, 16,
           "Setup has successfully completed installing Quenderwick Zentyp 6.0");
  PageText(panPageFinished, "lblFinished2", 64, 16,
           "Icons for Zentyp have been created in the Start Menu .");
  chkStartZentypNow = PageCheckBox(panPageFinished, "chkStartZentypNow",
                                   "&Start Zentyp immediately", kTextLeft, 100);
  chkStartZentypNow->SetChecked(true);
  chkStartZentypWithWindows = PageCheckBox(panPageFinished, "chkStartZentypWithWindows",
                                           "Start Zentyp with &Windows", kTextLeft, 124);
  chkStartZentypWithWindows->SetChecked(true);

  dlgBrowse = std::make_unique<TPBFolderDialog>(this);
  dlgBrowse->Caption = "Installation directory";

  FormCreate();
}

TfrmAppInstall::~TfrmAppInstall() {
  FormDestroy();
}

// Log is null when the log could not be created and again after FormDestroy; the text is then
// dropped.
void TfrmAppInstall::LogLine(const std::string& text) {
  if (Log) Log->Log(text);
}

void TfrmAppInstall::LogAndShow(const std::string& text) {
  LogLine(text);
  ShowMessage(text);
}

// Gives a line such as "Error during install: EStartMenu - reason": the prefix, the class of the
// exception, then its message.
void TfrmAppInstall::LogException(const char* prefix, const std::exception& e) {
  LogLine(prefix + ExceptionClassName(e) + " - " + e.what());
}

// Handlers are called from Qt's event loop, which exceptions must not pass through. A return
// inside the handler leaves just the handler, not the method that called Guarded. Calls may nest:
// an exception caught by an inner guard, as in SetPage, does not reach the outer one, so the outer
// handler carries on after the call.
void TfrmAppInstall::Guarded(const char* prefix, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    LogException(prefix, e);
    SetModalResult(mrCancel);
  }
}

// Prepares the wizard in a fixed order: log, source folder, page 1, licence file, redistributable
// list, then the state of the machine and the option rows. A failure in the required files sets
// mrCancel and leaves the rest undone, so Redist can still be null and the option list empty
// afterwards.
void TfrmAppInstall::FormCreate() {
  SetCaption(SCaption);
  lblTitle->SetCaption(STitle);
  try {
    Log = std::make_unique<TAppInstallLog>(true);
  } catch (const EAppInstallLog& e) {
    // Every later step writes to the log: without it the setup does not start.
    ShowMessage(e.Message());
    SetModalResult(mrCancel);
    return;
  }
  Guarded(SErrorStarting, [this] {
    SourceDir = IncludeTrailingBackslash(ExtractFilePath(ParamStr(0)));
    // Nothing is put between the two parts, so this relies on GetFolderPath ending its result with
    // a backslash.
    DefaultDir = GetFolderPath(CSIDL_PROGRAM_FILES) + "Quenderwick\\Zentyp";
    editDirectory->setText(QString::fromStdString(DefaultDir));
    Redist.reset();
    Pages = {panPageWelcome, panPageLicence,  panPageReadme,  panPageDirectory,
             panPageOptions, panPageProgress, panPageFinished};
    // Needs Pages to be filled just above, as SetPage uses every entry. During construction the
    // virtual call reaches this class's own SetPage, even when a derived class overrides it.
    SetPage(1);

    // This exact string is both what the browser is sent to and what webLicenceBeforeNavigate2
    // compares against. If the two differed, the licence page would be cancelled and handed to
    // OpenURL like an outside link.
    LicenceURL = GetLongFileName(SourceDir + "zlicence.htm");
    if (!FileExists(LicenceURL)) {
      LogLine("License file is missing from " + LicenceURL);
      ShowMessage(
          "The licence details (zlicence.htm) are missing from this installation.  Setup "
          "cannot continue.");
      SetModalResult(mrCancel);
      return;
    }
    const std::string redistFile = SourceDir + "ztredist.inf";
    if (!FileExists(redistFile)) {
      LogLine("Redistributable information file is missing from " + redistFile);
      ShowMessage(
          "The ztredist.inf file is missing from this installation.  Setup cannot continue.");
      SetModalResult(mrCancel);
      return;
    }
    // Has its own handler because Guarded writes to the log without telling the user, and an
    // unreadable list must be shown as the reason setup ends.
    try {
      Redist = std::make_unique<TZTRedistInfFile>();
      Redist->FileName = redistFile;
      Redist->LoadIni();
    } catch (const std::exception& e) {
      LogException(SErrorStarting, e);
      ShowMessage(e.what());
      SetModalResult(mrCancel);
      return;
    }

    Guarded(SErrorStarting, [this] {
      // The readme is optional. With no readme entry, or with its file absent, ReadmeURL stays
      // empty, and that is the sign by which Next and Back skip page 3.
      const TPackageSubFile* readme = Redist->Options().ReadmeFile();
      if (readme && FileExists(SourceDir + readme->FileName()))
        ReadmeURL = GetLongFileName(SourceDir + readme->FileName());
      else
        ReadmeURL.clear();

      // Found50 is kept apart from AlreadyInstalled because it also picks the folder and shows the
      // upgrade notes. AlreadyInstalled is settled here, before anything is copied, and later
      // decides whether a cancelled install may be removed.
      Found50 = IsZentyp50Installed();
      AlreadyInstalled = IsZentyp60Installed() || Found50;

      lblDirectoryOld->setVisible(AlreadyInstalled);
      // An existing installation fixes the folder: the field becomes read-only and takes the
      // page's background colour to look it, and Browse is disabled. The install procedure still
      // reads its folder from this field.
      editDirectory->setReadOnly(AlreadyInstalled);
      if (AlreadyInstalled) {
        QPalette p = editDirectory->palette();
        p.setColor(QPalette::Base, panPageDirectory->palette().color(QPalette::Window));
        editDirectory->setPalette(p);
      }
      for (TLabel* label : {lblUpgrading1, lblUpgrading2, lblUpgrading3})
        label->setVisible(Found50);
      lblDirectoryNew->setVisible(!AlreadyInstalled);
      cmdBrowse->setEnabled(!AlreadyInstalled);

      // The application files always form the first row, so the procedure copies them before it
      // handles add-ins and packages.
      auto appFiles = std::make_unique<TInstallOption>();
      appFiles->Kind = 0;
      appFiles->Caption = "Application files";
      appFiles->FileIndex = -1;
      appFiles->Enabled = appFiles->Checked = true;
      AddOption(std::move(appFiles));

      // Replaces the default folder set earlier. When both versions are present, the 5.0 folder is
      // the one taken.
      if (AlreadyInstalled)
        editDirectory->setText(QString::fromStdString(
            ExcludeTrailingBackslash(Found50 ? GetZentyp50RootPath() : GetZentypRootPath())));

      // Just packages and add-ins get rows of their own. Since other entries are skipped, the row
      // and the file index drift apart: with a library at 0, a program at 1 and a package at 2,
      // the package is row 1 but keeps FileIndex 2.
      for (int i = 0; i < Redist->Files().Count(); i++) {
        const TPackageSubFile& file = *Redist->Files().GetItem(i);
        const bool package = file.FileType() == ftPackageFile;
        if (!package && file.FileType() != ftAddinFile) continue;
        auto option = std::make_unique<TInstallOption>();
        option->Kind = package ? 2 : 1;
        option->Caption = file.Description();
        option->FileIndex = i;
        // One answer sets both flags, so an item that should not be registered appears unticked
        // and greyed out instead of being left off the list.
        option->Enabled = option->Checked =
            package ? PackageAddinShouldRegister(SourceDir + file.FileName())
                    : AddinShouldRegister(SourceDir + file.FileName());
        AddOption(std::move(option));
      }
    });
  });
}

// Called from the destructor, which must not throw, so exceptions end here. The rows are cleared
// before options_, because each row holds an index into that vector. Log goes last; an error after
// that is dropped by LogLine.
void TfrmAppInstall::FormDestroy() {
  try {
    clbOptions->Clear();
    options_.clear();
    Log.reset();
  } catch (const std::exception& e) {
    LogException(SErrorDuring, e);
  }
}

// The row carries the index the option is about to get: options_.size() is read before the
// push_back, so the first option gets 0, the second 1. Moving the push_back above the Add would
// make each row point one past its option.
void TfrmAppInstall::AddOption(std::unique_ptr<TInstallOption> option) {
  const int row = clbOptions->Add(option->Caption, static_cast<intptr_t>(options_.size()));
  clbOptions->SetItemEnabled(row, option->Enabled);
  clbOptions->SetChecked(row, option->Checked);
  options_.push_back(std::move(option));
}

int TfrmAppInstall::OptionCount() const {
  return clbOptions->Count();
}

// Goes through the index stored with the row, not the row number itself. The vector keeps
// ownership, and at() throws for an index outside it.
TInstallOption* TfrmAppInstall::GetOption(int index) const {
  return options_.at(static_cast<size_t>(clbOptions->Objects(index))).get();
}

// Asks isHidden, not isVisible: isVisible is false for every page while the wizard itself is not
// on screen, and page numbers must work before it is shown. Before FormCreate fills Pages the
// entries are null and the result is 0.
int TfrmAppInstall::VisiblePage() const {
  for (int i = 0; i < 7; i++)
    if (Pages[i] && !Pages[i]->isHidden()) return i + 1;
  return 0;
}

void TfrmAppInstall::SetPage(int page) {
  Guarded(SErrorOccurred, [&] {
    for (int i = 0; i < 7; i++)
      Pages[i]->setVisible(i + 1 == page);
    cmdBack->setEnabled(page > 1);
    if (page == 7) {
      cmdNext->setText(SFinish);
      cmdNext->setEnabled(true);
      cmdCancel->setEnabled(false);
      cmdBack->setEnabled(false);
    } else {
      cmdNext->setText(SNext);
    }
    if (page == 2) cmdNext->setEnabled(chkAcceptLicense->Checked());
    if (page == 1) cmdNext->setEnabled(true);
    SetHelpContext(kPageHelpContexts[page - 1]);
    FocusPage();
  });
}

void TfrmAppInstall::FocusPage() {
  QWidget* target = cmdNext->isEnabled() ? cmdNext : nullptr;
  const int page = VisiblePage();
  if (!target && page > 0) {
    // The page's first control that the Tab key stops at (its document views take no part).
    QWidget* panel = Pages[page - 1];
    for (QWidget* w = panel->nextInFocusChain(); w && w != panel && !target;
         w = w->nextInFocusChain())
      if (panel->isAncestorOf(w) && qobject_cast<QAbstractButton*>(w) && w->isEnabled() &&
          w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus))
        target = w;
  }
  if (!target && cmdCancel->isEnabled()) target = cmdCancel;
  if (target) target->setFocus(Qt::OtherFocusReason);
}

// Each case checks what its page requires, then shows the next page. On page 6 the default case
// applies, as that page is left by the install procedure and not by a click.
void TfrmAppInstall::cmdNextClick() {
  Guarded(SErrorOccurred, [this] {
    switch (VisiblePage()) {
      case 1:
        SetPage(2);
        ShowLicencePage();
        break;
      case 2:
        // Without a readme the step goes from 2 straight to 4; cmdBackClick makes the same jump
        // the other way.
        if (!ReadmeURL.empty()) {
          SetPage(3);
          ShowReadmePage();
        } else {
          SetPage(4);
        }
        break;
      case 3:
        SetPage(4);
        break;
      case 4:
        // Only a folder from a drive's root: a relative one would be taken against whatever
        // folder the setup happens to run in.
        if (!IsFullPath(ExcludeTrailingBackslash(editDirectory->text().toStdString()))) {
          ShowMessage(SInvalidDirectory);
          break;
        }
        // The options page appears from three rows on. With the application files and one package
        // there are two rows, so the install starts at once with the ticks FormCreate set.
        if (clbOptions->Count() > 2) {
          SetPage(5);
        } else {
          // The order matters: SetPage(6) enables Back, as it does for every page after the first
          // but the last, and StartInstall then disables both Back and Next.
          SetPage(6);
          StartInstall();
        }
        break;
      case 5:
        SetPage(6);
        StartInstall();
        break;
      case 7: {
        const std::string folder = InstallFolder();
        if (chkStartZentypNow->Checked())
          ShellExecute(this, "open", folder + "zentyp.exe", "", folder, SW_SHOWNORMAL);
        // The Run entry is written under the current user, so it affects that user's logon alone.
        // Unticking the box removes an entry left by an earlier install, and the existence test
        // avoids deleting a value that is not there.
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(regnames::SRegKey_WindowsRun, true)) {
          if (chkStartZentypWithWindows->Checked())
            reg.WriteString(regnames::SRegValue_WindowsRun_Zentyp, ZentypRunValue(folder));
          else if (reg.ValueExists(regnames::SRegValue_WindowsRun_Zentyp))
            reg.DeleteValue(regnames::SRegValue_WindowsRun_Zentyp);
        }
        SetModalResult(mrOk);
        break;
      }
      default:
        break;
    }
  });
}

// Starts at 2, so on page 1 nothing happens. From page 4 with no readme it goes to 2, otherwise to
// p - 1. The browsers are not navigated again here; Next did that on the way forward.
void TfrmAppInstall::cmdBackClick() {
  Guarded(SErrorDuring, [this] {
    for (int p = 2; p <= 7; p++) {
      if (Pages[p - 1]->isHidden()) continue;
      SetPage(p == 4 && ReadmeURL.empty() ? 2 : p - 1);
      return;
    }
  });
}

// Any answer but OK leaves everything as it was. During an install the wizard must not end while
// files are being copied, so just the flag is set, and StepProgress makes the procedure stop.
void TfrmAppInstall::cmdCancelClick() {
  Guarded(SErrorDuring, [this] {
    if (MessageDlg("Are you sure you want to exit Setup?", mtConfirmation, mbOK | mbCancel, 0) !=
        mrOk)
      return;
    Cancelled = true;
    // A running install notices it at its next progress step.
    if (!Installing) SetModalResult(mrCancel);
  });
}

void TfrmAppInstall::reject() {
  // As the Escape key of the VCL's Cancel button: nothing while the button is disabled.
  if (cmdCancel->isEnabled()) cmdCancelClick();
}

// The dialog opens at the folder now in the field, and the field changes only if the dialog is
// confirmed.
void TfrmAppInstall::cmdBrowseClick() {
  Guarded(SErrorDuring, [this] {
    dlgBrowse->Folder = editDirectory->text().toStdString();
    if (dlgBrowse->Execute()) editDirectory->setText(QString::fromStdString(dlgBrowse->Folder));
  });
}

void TfrmAppInstall::cmdAboutClick() {
  Guarded(SErrorDuring, [this] { ShowAboutForm(this, {}); });
}

void TfrmAppInstall::lblURLClick() {
  Guarded(SErrorDuring, [this] { OpenURL(lblURL->Caption()); });
}

// The install procedure reads Checked from the option, not from the list, so each click has to be
// copied over. A row of -1 means that no row is selected.
void TfrmAppInstall::clbOptionsClickCheck() {
  Guarded(SErrorDuring, [this] {
    const int row = clbOptions->ItemIndex();
    if (row >= 0) GetOption(row)->Checked = clbOptions->Checked(row);
  });
}

void TfrmAppInstall::chkAcceptLicenseClick() {
  cmdNext->setEnabled(chkAcceptLicense->Checked());
}

// Handles its own errors, and more mildly than Guarded: a page that cannot be displayed is logged
// and shown, but the wizard stays open. ShowReadmePage works the same way.
void TfrmAppInstall::ShowLicencePage() {
  try {
    webLicence->resize(425, 173);
    webLicence->Navigate(LicenceURL);
  } catch (const std::exception& e) {
    LogAndShow(Format("Error displaying licence: %0:s", {std::string(e.what())}));
  }
}

void TfrmAppInstall::ShowReadmePage() {
  try {
    webReadme->resize(425, 189);
    webReadme->Navigate(ReadmeURL);
  } catch (const std::exception& e) {
    LogAndShow(Format("Error displaying readme: %0:s", {std::string(e.what())}));
  }
}

// Lets the browser load the licence itself and nothing else. A link the user follows is cancelled
// in the small browser and opened through OpenURL, so the licence stays on the page. The readme
// handler does the same with ReadmeURL.
void TfrmAppInstall::webLicenceBeforeNavigate2(const std::string& url, bool& cancel) {
  Guarded(SErrorDuring, [&] {
    if (url == LicenceURL) return;
    cancel = true;
    OpenURL(url);
  });
}

void TfrmAppInstall::webReadmeBeforeNavigate2(const std::string& url, bool& cancel) {
  Guarded(SErrorDuring, [&] {
    if (url == ReadmeURL) return;
    cancel = true;
    OpenURL(url);
  });
}

// Makes "C:\Zentyp" and "C:\Zentyp\" both come out as "C:\Zentyp\", so callers can append a file
// name directly.
std::string TfrmAppInstall::InstallFolder() const {
  return IncludeTrailingBackslash(ExcludeTrailingBackslash(editDirectory->text().toStdString()));
}

}  // namespace zt
