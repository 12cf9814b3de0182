#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "forms/form.h"

class QPainter;
class QPushButton;

namespace zt {

class TAddin;
class TAddinList;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TComboCellEditor;
class TEdit;
class TGroupBox;
class THeadingCheckListBox;
class TListBox;
class TOpenDialog;
class TPageControl;
class TRegKeyboard;
class TRegKeyboardList;
class TStringList;
class TTabSheet;
class TXStringGrid;
class TZentypOptions;

// The main configuration window: the Keyboards, Options, Add-ins and Languages pages. One
// class over several files: frm_main.cpp holds the window itself, frm_main_<page>.cpp each
// page. Loading, the apply and the page activations are the window's; edits stay in memory
// until the apply.
class TfrmMain : public TForm {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* owner);
  ~TfrmMain() override;

  // The window
  TPageControl* pages;
  TTabSheet* tabKeyboards;
  TTabSheet* tabOptions;
  TTabSheet* tabAddins;
  TTabSheet* tabLanguages;
  QPushButton* cmdAbout;
  QPushButton* cmdApply;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  // Keyboards page
  TLabel* lblLoadedKeyboards;
  TCheckListBox* lbKeyboards;
  QPushButton* cmdInstallKeyboard;
  QPushButton* cmdUninstallKeyboard;
  TLabel* lblAdministrativeRights;
  TGroupBox* gbKeyboardDetails;
  TLabel* lblNameCaption;
  TEdit* editName;
  TLabel* lblEncodingsCaption;
  TEdit* editEncoding;
  TLabel* lblPackage;
  TEdit* editPackage;
  TLabel* lblVisualKeyboard;
  TEdit* editVisualKeyboard;
  QPushButton* cmdAddRemoveVisualKeyboard;
  TLabel* lblHotkey;
  TCheckBox* chkKBCtrl;
  TCheckBox* chkKBShift;
  TCheckBox* chkKBAlt;
  TComboBox* cbKBKey;
  std::unique_ptr<TOpenDialog> dlgOpen;
  std::unique_ptr<TOpenDialog> dlgOpenVisualKeyboard;

  // Options page
  TLabel* Label1;
  TCheckBox* chkHKCtrl;
  TCheckBox* chkHKShift;
  TCheckBox* chkHKAlt;
  TComboBox* cbHKKey;
  TLabel* Label2;
  THeadingCheckListBox* lbOptions;

  // Add-ins page
  TLabel* lblInstalledAddins;
  TListBox* lbAddin;
  QPushButton* cmdInstallAddin;
  QPushButton* cmdUninstallAddin;
  TLabel* lblAddinAdmin;
  TGroupBox* gbAddinDetails;
  TLabel* lblAddinDescription;
  TEdit* editAddinDescription;
  TLabel* lblAddinFileName;
  TEdit* editAddinFileName;
  TLabel* lblAddinInstalledFor;
  TEdit* editAddinInstalledFor;
  TLabel* lblAddinPackage;
  TEdit* editAddinPackage;
  std::unique_ptr<TOpenDialog> dlgOpenAddin;

  // Languages page (made by CreateLanguagesPage)
  TLabel* lblInstalledWindowsLayouts = nullptr;
  TXStringGrid* gridLang = nullptr;
  TComboCellEditor* cbZentypKeyboards = nullptr;
  TLabel* lblLanguageTextIME = nullptr;
  TLabel* lblLanguageTextZentyp = nullptr;
  QPushButton* cmdControlPanelLanguages = nullptr;
  TGroupBox* gbUnderlyingLayout = nullptr;
  TLabel* lblUnderlyingLayout = nullptr;
  QPushButton* cmdUnderlyingKeyboard = nullptr;

  // Hotkeys as the controls show them (virtual: a product may offer other keys).
  virtual uint32_t GetKeyboardHotkey();
  virtual void SetKeyboardHotkey(uint32_t hotkey);
  virtual uint32_t GetOffHotkey();
  virtual void SetOffHotkey(uint32_t hotkey);

  // The window
  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void SetChanged(bool changed);
  // The apply; true when it ran to its end.
  bool Apply();
  void cmdApplyClick();
  void cmdOKClick();
  void cmdCancelClick();
  void cmdAboutClick();
  void AboutShowLicence(QObject* sender);
  void tabKeyboardsShow();
  void tabOptionsShow();
  void tabAddinsShow();
  void tabLanguagesShow();

  // Keyboards page
  void RefreshKeyboards(bool initial);
  void FillHotkeyKeyList();
  void FillKeyboardList();
  bool SaveKeyboards();
  void lbKeyboardsClick();
  void lbKeyboardsClickCheck();
  void cbKBKeyClick();
  void cmdInstallKeyboardClick();
  void cmdUninstallKeyboardClick();
  void cmdAddRemoveVisualKeyboardClick();
  void dlgOpenVisualKeyboardCanClose(bool& canClose);

  // Options page
  void LoadOptions();
  void FillOptionsList();
  bool SaveOptions();
  void lbOptionsClickCheck();
  void chkHKCtrlClick();
  void cbHKKeyClick();

  // Add-ins page
  void InitAddins();
  void RefreshAddins();
  bool SaveAddins();
  void lbAddinClick();
  void cmdInstallAddinClick();
  void cmdUninstallAddinClick();

  // Languages page (frm_main_languages.cpp)
  void CreateLanguagesPage();
  void InitLanguagesGrid();
  // After an install or uninstall reloaded the keyboards, the rows the user has not picked
  // a keyboard for are read again from "Active Languages".
  void RefreshLanguages(bool keyboardsReloaded = false);
  void LoadActiveLanguages(TStringList& list);
  void FillLanguageRow(int row, uint32_t hkl, const TStringList& list);
  void FillKeyboardCombo();
  bool SaveLanguages();
  void gridLangSelectCell(QObject* sender, int col, int row, bool& canSelect);
  void gridLangGetEditText(QObject* sender, int col, int row, std::string& value);
  void gridLangSetEditText(QObject* sender, int col, int row, const std::string& value);
  void gridLangEditCell(QObject* sender, int col, int row, bool& allowEdit);
  void gridLangGetCellState(QObject* sender, int col, int row, int& cellState);
  void gridLangDrawCell(QObject* sender, int col, int row, const QRect& rect, QPainter& canvas);
  void gridLangClick(QObject* sender);
  void cbZentypKeyboardsDrawItem(QObject* sender, int index, const QRect& rect, bool selected,
                                 QPainter& canvas);
  void cmdControlPanelLanguagesClick();
  void cmdUnderlyingKeyboardClick();

  bool Changed() const;

  // Fields
  bool FFilling = false;
  std::unique_ptr<TRegKeyboardList> FKeyboards;
  std::unique_ptr<TAddinList> FAddins;
  std::unique_ptr<TZentypOptions> FOptions;
  bool FRestartNeeded = false;
  bool FDebugWas = false;
  bool FSurrogatesWas = false;

  // A page whose loading raised saves nothing: its records stay as they are rather than
  // being overwritten with what little was loaded.
  bool FKeyboardsLoaded = false;
  bool FOptionsLoaded = false;
  bool FLanguagesLoaded = false;
  // The layouts (HKLs) whose row the user picked a keyboard for since the last apply.
  std::set<uint32_t> FLanguagePicks;

 private:
  void CreateKeyboardsPage();
  void CreateOptionsPage();
  void CreateAddinsPage();
  // The keyboard a row of lbKeyboards stands for; nullptr without a selection.
  TRegKeyboard* SelectedKeyboard() const;
  TAddin* SelectedAddin() const;
  // The key lists of both hotkeys: "(none)" and every key a hotkey may use.
  void FillKeyList(TComboBox* combo);
  // Selects the key of the hotkey's low word, "(none)" when it is not offered.
  void SelectHotkeyKey(TComboBox* combo, uint32_t hotkey);
  uint32_t HotkeyOf(TComboBox* key, TCheckBox* ctrl, TCheckBox* shift, TCheckBox* alt) const;
  void ShowHotkey(uint32_t hotkey, TComboBox* key, TCheckBox* ctrl, TCheckBox* shift,
                  TCheckBox* alt);
  // Runs an installer, then reloads the keyboards also when it failed or raised.
  void InstallAndReload(const std::function<void()>& install);
};

}  // namespace zt
