#include "shell/forms/frm_main.h"

#include <QApplication>
#include <QPushButton>
#include <exception>

#include "core/reg_keyboards.h"
#include "core/system_services.h"
#include "core/zentyp_options.h"
#include "forms/controls.h"
#include "forms/list_boxes.h"
#include "forms/page_control.h"
#include "platform/prompter.h"
#include "platform/qt/application.h"
#include "platform/qt/open_dialog.h"
#include "platform/qt/string_grid.h"
#include "platform/registry/registry.h"
#include "shell/form_loader.h"
#include "shell/forms/addins.h"
#include "shell/forms/frm_html.h"
#include "shell/forms/heading_check_list_box.h"
#include "shell/forms/icons.h"

namespace zt {
namespace {

const char* const SMainTitle = "Quenderwick Zentyp";
const char* const SMainCaption = "Quenderwick Zentyp Configuration";
const int kConfigurationIcon = 5;
const int kContextKeyboards = 1050;
// Shared by the Options, Add-ins and Languages pages.
const int kContextPages = 1051;

// One loading step: a failure is shown and the window still opens with what the other
// steps loaded. Returns whether the step ran to its end.
template <class Step>
bool LoadStep(Step&& step) {
  // Only exceptions derived from std::exception are caught; any other type passes through to the
  // caller.
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    TApplication::ShowException(e);
    return false;
  }
}

}  // namespace

TfrmMain::TfrmMain(QWidget* owner) : TForm(owner) {
  setObjectName("frmMain");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetClientSize(429, 369);
  SetPosition(poScreenCenter);
  SetHelpContext(kContextKeyboards);
  SetCaption(SMainCaption);

  pages = new TPageControl(this, "pages");
  pages->setGeometry(8, 8, 413, 321);
  tabKeyboards = new TTabSheet(pages, "tabKeyboards", "Keyboards");
  tabOptions = new TTabSheet(pages, "tabOptions", "Options");
  tabAddins = new TTabSheet(pages, "tabAddins", "Add-ins");
  tabLanguages = new TTabSheet(pages, "tabLanguages", "Languages");
  tabKeyboards->OnShow = [this] { tabKeyboardsShow(); };
  tabOptions->OnShow = [this] { tabOptionsShow(); };
  tabAddins->OnShow = [this] { tabAddinsShow(); };
  tabLanguages->OnShow = [this] { tabLanguagesShow(); };
  CreateKeyboardsPage();
  CreateOptionsPage();
  CreateAddinsPage();
  CreateLanguagesPage();

  cmdAbout = NewButton("cmdAbout", "A&bout...", 8, 336, 73, 25);
  connect(cmdAbout, &QPushButton::clicked, this, [this] { cmdAboutClick(); });
  cmdApply = NewButton("cmdApply", "&Apply", 188, 336, 73, 25);
  cmdApply->setVisible(false);
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApplyClick(); });
  cmdOK = NewButton("cmdOK", "OK", 268, 336, 73, 25);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
  cmdCancel = NewButton("cmdCancel", "Cancel", 348, 336, 73, 25);
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
  SetDefaultButton(cmdOK);
  OnActivate = [this] { FormActivate(); };

  FormCreate();
}

TfrmMain::~TfrmMain() {
  // The controls go after this destructor: nothing they report while being torn down may
  // reach the handlers, whose lists are gone by then.
  for (QObject* child : findChildren<QObject*>())
    child->blockSignals(true);
  FormDestroy();
}

void TfrmMain::FormCreate() {
  // Each of these exists from here to FormDestroy, whatever the steps below do.
  FKeyboards = std::make_unique<TRegKeyboardList>();
  FAddins = std::make_unique<TAddinList>();
  FOptions = std::make_unique<TZentypOptions>();

  pages->SetActivePage(tabKeyboards);
  SetApplicationOnActivate([this] { FormActivate(); });
  const QIcon icon = ProgramIcon(kConfigurationIcon);
  qApp->setWindowIcon(icon);
  setWindowIcon(icon);
  SetApplicationTitle(SMainTitle);
  SetCaption(SMainCaption);

  // The load is one operation in the registry (the runtime told of the rewritten list, or a
  // message, ends its transaction and a new one goes on).
  TRegistryGroup load(false);
  LoadStep([this] { RefreshKeyboards(true); });
  LoadStep([this] { FillHotkeyKeyList(); });
  FOptionsLoaded = LoadStep([this] { LoadOptions(); });
  LoadStep([this] { InitAddins(); });
  FLanguagesLoaded = LoadStep([this] { InitLanguagesGrid(); });
  LoadStep([this] { FillKeyboardList(); });
  LoadStep([this] { RefreshLanguages(); });
  SetChanged(false);
}

void TfrmMain::FormDestroy() {
  // The application's handler captures this window and must be gone before the lists and the
  // window are.
  SetApplicationOnActivate(nullptr);
  FKeyboards.reset();
  FAddins.reset();
  FOptions.reset();
}

// Reached both when this window is activated and through the handler registered with the
// application.
void TfrmMain::FormActivate() {
  RefreshLanguages();
}

void TfrmMain::SetChanged(bool changed) {
  cmdApply->setEnabled(changed);
}

bool TfrmMain::Changed() const {
  return cmdApply->isEnabled();
}

bool TfrmMain::Apply() {
  FRestartNeeded = false;
  {
    // One operation in the registry, ended before the restart below.
    TRegistryGroup apply(false);
    if (FKeyboardsLoaded && !SaveKeyboards()) return false;
    if (FOptionsLoaded && !SaveOptions()) return false;
    if (!SaveAddins()) return false;
    if (FLanguagesLoaded && !SaveLanguages()) return false;
  }
  SetChanged(false);
  // The user said Yes to the restart question of the options: no second question.
  if (FRestartNeeded) RestartWindows("");
  return true;
}

void TfrmMain::cmdApplyClick() {
  Apply();
}

// A failed apply leaves the window open with its edits.
void TfrmMain::cmdOKClick() {
  if (Apply()) Close();
}

// Nothing is saved, so edits still in memory are lost with the window.
void TfrmMain::cmdCancelClick() {
  Close();
}

void TfrmMain::cmdAboutClick() {
  ShowAboutForm(this, [this](QObject* sender) { AboutShowLicence(sender); });
}

void TfrmMain::AboutShowLicence(QObject* sender) {
  // The sender becomes the licence window's owner; the cast yields nullptr if it is not a widget.
  ShowLicence(qobject_cast<QWidget*>(sender));
}

void TfrmMain::tabKeyboardsShow() {
  SetHelpContext(kContextKeyboards);
  lbKeyboards->setFocus();
}

void TfrmMain::tabOptionsShow() {
  SetHelpContext(kContextPages);
  lbOptions->setFocus();
}

void TfrmMain::tabAddinsShow() {
  SetHelpContext(kContextPages);
  // Runs on each showing of the page, before the list takes the focus.
  RefreshAddins();
  lbAddin->setFocus();
}

void TfrmMain::tabLanguagesShow() {
  RefreshLanguages();
  // The grid is null until CreateLanguagesPage has made it, hence the test.
  if (gridLang) gridLang->setFocus();
  SetHelpContext(kContextPages);
}

}  // namespace zt
