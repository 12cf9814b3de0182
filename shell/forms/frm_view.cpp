#include "shell/forms/frm_view.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "core/hotkeys.h"
#include "core/language_names.h"
#include "core/package_info.h"
#include "core/system_services.h"
#include "core/ttinfo.h"
#include "core/url.h"
#include "core/ztp_inf_file.h"
#include "forms/controls.h"
#include "forms/edit.h"
#include "forms/list_boxes.h"
#include "forms/page_control.h"
#include "forms/panel.h"
#include "forms/standard_controls.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/qt/shell_file_info.h"
#include "platform/qt/web_browser.h"
#include "platform/rtl.h"
#include "shell/form_loader.h"
#include "shell/forms/icons.h"
#include "shell/forms/readme_view.h"

namespace zt {
namespace {

// The general help context, which pagesChange replaces on the pages that have one of their own.
constexpr int kContextViewer = 1400;

const char* const SNotAdmin =
    "As you are not an administrator, Zentyp cannot install a Windows keyboard layout to "
    "associate with the keyboard.  You will not be able to select this keyboard through Control "
    "Panel, but you will be able to select the keyboard manually.";
const char* const SKeyboardsNotAdmin =
    "As you are not an administrator, Zentyp cannot install Windows keyboard layouts to "
    "associate with the keyboards.  You will not be able to select this keyboard through "
    "Control Panel, but you will be able to select the keyboard manually.";

TGroupBox* NewGroup(QWidget* parent, const char* name, const char* title, int left, int top,
                    int width, int height) {
  auto* group = new TGroupBox(parent, name, title);
  group->setGeometry(left, top, width, height);
  return group;
}

TLabel* NewCaption(QWidget* parent, const char* caption, int left, int top) {
  auto* label = new TLabel(parent, "");
  label->move(left, top);
  label->SetCaption(caption);
  return label;
}

// The rows of a group of values: one line each, the first below the group's caption.
constexpr int kFirstRowTop = 15;
constexpr int kRowPitch = 15;

// A value row of a group: its caption, then the value from `valueLeft` to the group's edge.
// The value's text starts at the top of its line, a pixel down, where the caption's does: the
// two share a baseline.
TEdit* NewValue(QGroupBox* group, const char* name, const char* caption, int top, int valueLeft,
                int height = 16) {
  NewCaption(group, caption, 8, top + 1);
  auto* edit = new TEdit(group, name);
  edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  edit->setGeometry(valueLeft, top, group->width() - valueLeft - 8, height);
  return edit;
}

TEdit* NewRow(QGroupBox* group, const char* name, const char* caption, int row, int valueLeft) {
  return NewValue(group, name, caption, kFirstRowTop + row * kRowPitch, valueLeft, kRowPitch);
}

TMemo* NewValueMemo(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* memo = new TMemo(parent, name);
  memo->SetBorderless();
  memo->setGeometry(left, top, width, height);
  return memo;
}

// A group holding one memo, which fills it below the caption.
TMemo* NewMemoGroup(QWidget* parent, const char* groupName, const char* title, const char* name,
                    int left, int width) {
  TGroupBox* group = NewGroup(parent, groupName, title, left, 0, width, 0);
  return NewValueMemo(group, name, 8, kFirstRowTop, width - 16, 0);
}

// The copyright and message groups share the page from `top` down to the note below them (to
// the page's bottom when the note is hidden), each memo as many whole lines high as it has room
// for. The note, when shown, sits at the page's bottom as high as its text needs.
void ArrangeTexts(int top, int pageHeight, TMemo* copyright, TMemo* message, TLabel* note) {
  int bottom = pageHeight;
  if (note->isVisibleTo(note->parentWidget())) {
    const int noteHeight = note->heightForWidth(note->width());
    note->move(note->x(), pageHeight - noteHeight);
    note->resize(note->width(), noteHeight);
    bottom = note->y() - 4;
  }
  const int gap = 4;
  const int height = (bottom - top - gap) / 2;
  int groupTop = top;
  for (TMemo* memo : {copyright, message}) {
    QWidget* group = memo->parentWidget();
    group->setGeometry(group->x(), groupTop, group->width(), height);
    const int room = height - kFirstRowTop - 4;
    const int margins = static_cast<int>(2 * memo->document()->documentMargin());
    const int line = memo->fontMetrics().lineSpacing();
    const int lines = std::max(1, (room - margins) / line);
    memo->resize(memo->width(), margins + lines * line);
    groupTop += height + gap;
  }
}

QListWidget* NewList(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* list = new TListBox(parent, name);
  list->setGeometry(left, top, width, height);
  return list;
}

TLabel* NewNote(QWidget* parent, const char* name, const char* text, int top) {
  auto* label = new TLabel(parent, name);
  label->SetAutoSize(false);
  label->setWordWrap(true);
  // Reaches down to 285 whatever its top, so a note starting at 229 is 56 pixels high.
  label->setGeometry(4, top, 405, 285 - top);
  label->SetCaption(text);
  return label;
}

std::string Selected(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  // Qt can have a current item that is not selected, so both are tested. No selection gives an
  // empty text.
  return item && item->isSelected() ? item->text().toStdString() : "";
}

bool HasSelection(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item && item->isSelected();
}

// Selects the first item as the program does, without it counting as the user's click.
void SelectFirst(QListWidget* list) {
  if (list->count() == 0) return;
  // Blocks itemSelectionChanged, so the list's handler does not run from here. The callers call it
  // themselves afterwards, which also covers the empty list, where nothing is selected and the
  // fields must be cleared.
  QSignalBlocker quiet(list);
  list->setCurrentRow(0);
}

}  // namespace

TfrmViewPackage::TfrmViewPackage(QWidget* owner) : TForm(owner) {
  setObjectName("frmViewPackage");
  SetBorderStyle(bsSingle);
  SetMinimizeButton(true);
  SetClientSize(437, 365);
  SetHelpContext(kContextViewer);

  pages = new TPageControl(this, "pages");
  pages->setGeometry(8, 8, 421, 313);

  tabPackageDetails = pages->AddPage("tabPackageDetails", "Package details");
  lblPackageNotes = NewLabel("lblPackageNotes", 8, 108, "Package notes", tabPackageDetails);
  panReadme = new TPanel(tabPackageDetails, "panReadme");
  panReadme->setGeometry(8, 124, 397, 153);
  SetAnchors(panReadme, akLeft | akTop | akRight);
  readme_ = std::make_unique<TReadmeView>(panReadme, "webReadme");
  webReadme = readme_->Browser();

  tabKeyboard = pages->AddPage("tabKeyboard", "Keyboard");
  QGroupBox* props = NewGroup(tabKeyboard, "grpKeyboard", "Keyboard properties", 4, 8, 405, 77);
  editName = NewRow(props, "editName", "Name", 0, 72);
  editEncoding = NewRow(props, "editEncoding", "Encodings", 1, 72);
  editHotkey = NewRow(props, "editHotkey", "Hotkey", 2, 72);
  editLanguage = NewRow(props, "editLanguage", "Language", 3, 72);
  memoCopyright = NewMemoGroup(tabKeyboard, "grpCopyright", "Copyright", "memoCopyright", 4, 405);
  memoMessage = NewMemoGroup(tabKeyboard, "grpMessage", "Message", "memoMessage", 4, 405);
  lblNotAdmin = NewNote(tabKeyboard, "lblNotAdmin", SNotAdmin, 229);

  tabKeyboards = pages->AddPage("tabKeyboards", "Keyboards");
  // Shorter than its 225 pixels: the note below needs four lines.
  lbKeyboards = NewList(tabKeyboards, "lbKeyboards", 4, 12, 129, 215);
  QGroupBox* kprops =
      NewGroup(tabKeyboards, "grpKeyboardsProperties", "Keyboard properties", 140, 8, 269, 62);
  editKeyboardsName = NewRow(kprops, "editKeyboardsName", "Name", 0, 64);
  editKeyboardsEncodings = NewRow(kprops, "editKeyboardsEncodings", "Encodings", 1, 64);
  editKeyboardsHotkey = NewRow(kprops, "editKeyboardsHotkey", "Hotkey", 2, 64);
  memoKeyboardsCopyright = NewMemoGroup(tabKeyboards, "grpKeyboardsCopyright", "Copyright",
                                        "memoKeyboardsCopyright", 140, 269);
  memoKeyboardsMessage = NewMemoGroup(tabKeyboards, "grpKeyboardsMessage", "Message",
                                      "memoKeyboardsMessage", 140, 269);
  lblKeyboardsNotAdmin = NewNote(tabKeyboards, "lblKeyboardsNotAdmin", SKeyboardsNotAdmin, 229);

  tabFonts = pages->AddPage("tabFonts", "Fonts");
  NewCaption(tabFonts, "Fonts", 8, 8);
  lbFonts = NewList(tabFonts, "lbFonts", 8, 24, 129, 221);
  QGroupBox* font = NewGroup(tabFonts, "grpFontDetails", "Font details", 148, 20, 257, 193);
  editFontFamily = NewValue(font, "editFontFamily", "Font family", 18, 72);
  editFontStyle = NewValue(font, "editFontStyle", "Style", 38, 72);
  editFontVersion = NewValue(font, "editFontVersion", "Version", 58, 72);
  NewCaption(font, "Copyright", 8, 79);
  editFontCopyright = NewValueMemo(font, "editFontCopyright", 72, 78, 177, 107);
  cmdViewFont = NewButton("cmdViewFont", "&View font...", 148, 220, 81, 25, 0, tabFonts);

  tabFiles = pages->AddPage("tabFiles", "Included files");
  NewCaption(tabFiles, "All files in package", 8, 8);
  lbInstallFiles = NewList(tabFiles, "lbInstallFiles", 8, 24, 129, 221);
  QGroupBox* file = NewGroup(tabFiles, "grpFileDetails", "File details", 148, 20, 257, 77);
  editFileType = NewValue(file, "editFileType", "File type", 18, 72);
  editFileName = NewValue(file, "editFileName", "Name", 36, 72);
  editFileDescription = NewValue(file, "editFileDescription", "Description", 54, 72);

  cmdAbout = NewButton("cmdAbout", "&About Zentyp...", 8, 332, 109, 25);
  cmdOK = NewButton("cmdOK", "OK", 276, 332, 73, 25, mrOk);
  cmdCancel = NewButton("cmdCancel", "Cancel", 356, 332, 73, 25, mrCancel);
  SetDefaultButton(cmdOK);

  pages->OnChange = [this] { pagesChange(); };
  connect(lbKeyboards, &QListWidget::itemSelectionChanged, this, [this] { lbKeyboardsClick(); });
  connect(lbFonts, &QListWidget::itemSelectionChanged, this, [this] { lbFontsClick(); });
  connect(lbInstallFiles, &QListWidget::itemSelectionChanged, this,
          [this] { lbInstallFilesClick(); });
  connect(cmdViewFont, &QPushButton::clicked, this, [this] { cmdViewFontClick(); });
  connect(cmdAbout, &QPushButton::clicked, this, [this] { cmdAboutClick(); });
  FormCreate();
  ArrangeKeyboardTexts();
}

void TfrmViewPackage::ArrangeKeyboardTexts() {
  const int pageHeight = pages->PageRect().height();
  ArrangeTexts(89, pageHeight, memoCopyright, memoMessage, lblNotAdmin);
  ArrangeTexts(74, pageHeight, memoKeyboardsCopyright, memoKeyboardsMessage, lblKeyboardsNotAdmin);
}

void TfrmViewPackage::FormCreate() {
  setWindowIcon(ProgramIcon(1));
  // Every page is hidden until a Fill method has something for it.
  for (TTabSheet* page : pages->Pages())
    pages->SetTabVisible(page, false);
  ClearDetails();
  Package = nullptr;
  // Sets the field only. The buttons, notes and caption prefix take their mode from SetMode.
  Mode = 0;
}

// Defined here, where TReadmeView is a complete type, as destroying readme_ requires.
TfrmViewPackage::~TfrmViewPackage() = default;

void TfrmViewPackage::SetPackage(const TPackage* package) {
  // Keeps the pointer, not a copy: the handlers read the package again on later clicks, so it must
  // outlive its use by this form. It must not be null, since the Fill methods use it without a
  // test.
  Package = package;
  FillPackageDetails();
  FillKeyboards();
  FillFonts();
  FillFiles();
  UpdateCaption();
}

void TfrmViewPackage::SetKeyboardInfo(const TKeyboardInfo& info) {
  // A package takes precedence: once one is set, single keyboard details are ignored.
  if (Package) return;
  KeyboardInfo = info;
  FillKeyboardDetails();
  UpdateCaption();
}

void TfrmViewPackage::SetMode(uint8_t mode) {
  Mode = mode;
  if (mode == 0) {
    CaptionPrefix = "View";
    cmdOK->hide();
    cmdCancel->setText("&Close");
    SetDefaultButton(cmdCancel);
    lblNotAdmin->hide();
    lblKeyboardsNotAdmin->hide();
  } else {
    CaptionPrefix = "Install";
    cmdOK->setText("&Install");
    const bool admin = IsAdministrator();
    lblNotAdmin->setVisible(!admin);
    lblKeyboardsNotAdmin->setVisible(!admin);
  }
  ArrangeKeyboardTexts();
  UpdateControls();
  UpdateCaption();
}

void TfrmViewPackage::SetFileName(const std::string& fileName) {
  FileName = fileName;
  UpdateCaption();
}

void TfrmViewPackage::UpdateCaption() {
  // Called by each setter, since every one of them can change a part. Mode 1 with a package and
  // the file "c:\x\demo.ztp" gives "Install Package - demo.ztp - Zentyp"; without a file name the
  // middle part is dropped.
  std::string caption = CaptionPrefix + (Package ? " Package" : " Keyboard");
  if (!FileName.empty()) caption += " - " + ExtractFileName(FileName);
  SetCaption(caption + " - Zentyp");
}

void TfrmViewPackage::UpdateControls() {
  // The detail fields and the font button are usable only while their list has a selection, so the
  // list handlers call this first.
  const bool file = HasSelection(lbInstallFiles);
  editFileType->setEnabled(file);
  editFileName->setEnabled(file);
  editFileDescription->setEnabled(file);
  cmdViewFont->setEnabled(HasSelection(lbFonts));
}

void TfrmViewPackage::ClearDetails() {
  for (int i = 0; i < kDetailSlots; i++) {
    // Deleting a Qt widget also removes it from its parent, and deleting null does nothing, so
    // unused slots need no test. Setting the slots to null lets this run again without deleting
    // twice.
    delete detailLabels_[i];
    delete detailEdits_[i];
    detailLabels_[i] = nullptr;
    detailEdits_[i] = nullptr;
  }
}

void TfrmViewPackage::FillPackageDetails() {
  pages->SetTabVisible(tabPackageDetails, true);
  // Removes the rows of an earlier package before new ones are made.
  ClearDetails();
  // Entries beyond the number of slots are not shown.
  const int n = std::min(Package->Info().Count(), kDetailSlots);
  int left = 8, top = 8;
  for (int i = 0; i < n; i++) {
    const TPackageInfoEntry* entry = Package->Info()[i];
    auto* label = new TLabel(tabPackageDetails, "");
    label->move(left, top);
    label->SetCaption(entry->Name());
    // A widget added to a parent that is already visible stays hidden until it is shown
    // explicitly; the same holds for the edit below.
    label->show();
    auto* edit = new TEdit(tabPackageDetails, "");
    // Only a provisional place: the final left edge depends on the widest label, which is known
    // after all rows exist.
    edit->setGeometry(left, top, edit->width(), 16);
    edit->SetText(entry->Description());
    if (!entry->URL().empty()) {
      edit->SetLinkStyle();
      // The hint also serves as storage: InfoEditClick opens the address it finds there, and an
      // empty hint means no link.
      edit->SetHint(entry->URL());
    }
    edit->OnClick = [this](TEdit* sender) { InfoEditClick(sender); };
    edit->Tag = i;
    edit->show();
    detailLabels_[i] = label;
    detailEdits_[i] = edit;
    top += 20;
    // Entries 0 to 4 fill the left column at tops 8, 28, 48, 68 and 88; entry 5 starts the right
    // column at 212, 8.
    if (i == 4) {
      left = 212;
      top = 8;
    }
  }

  const int pageWidth = pages->PageRect().width();
  // The right edge of the left column. With five entries or fewer there is no second column, so
  // the fields may run almost across the page; otherwise they end at 204, before the right column
  // at 212.
  const int w = n < 6 ? pageWidth - 8 : 204;
  int labelWidth = 0;
  for (int i = 0; i < n; i++)
    labelWidth = std::max(labelWidth, detailLabels_[i]->width());
  // Limits the label width so that one long name cannot squeeze out the values. With seven entries
  // the limit is 204 / 2 = 102.
  labelWidth = std::min(labelWidth, w / 2);
  for (int i = 0; i < n; i++) {
    TLabel* label = detailLabels_[i];
    // Must be off before the resize so that the common width holds.
    label->SetAutoSize(false);
    label->resize(labelWidth, label->height());
    // With labels 60 wide, left fields start at 8 + 60 + 8 = 76 and right ones at 212 + 60 + 8 =
    // 280. In two columns, a left field is then 204 - 76 = 128 wide.
    const int editLeft = label->x() + labelWidth + 8;
    const int right = i < 5 ? w : pageWidth;
    detailEdits_[i]->setGeometry(editLeft, label->y(), right - editLeft, 16);
  }

  if (std::string readme = UnpackedFilePath(TempPath, Package->Options().ReadmeFile());
      !readme.empty())
    ShowReadme(readme);
}

void TfrmViewPackage::ShowReadme(const std::string& path) {
  readme_->Show(path);
}

void TfrmViewPackage::webReadmeBeforeNavigate2(const std::string& url, bool& cancel) {
  readme_->BeforeNavigate2(url, cancel);
}

void TfrmViewPackage::InfoEditClick(TEdit* sender) {
  if (!sender->Hint().empty()) OpenURL(sender->Hint());
}

void TfrmViewPackage::FillKeyboards() {
  lbKeyboards->clear();
  for (int i = 0; i < Package->Files().Count(); i++) {
    const TPackageSubFile* file = Package->Files()[i];
    if (file->FileType() != ftZentypFile) continue;
    // The item shows the bare file name, which lbKeyboardsClick appends to TempPath to find the
    // unpacked file.
    auto* item = new QListWidgetItem(QString::fromStdString(ExtractFileName(file->FileName())));
    item->setData(Qt::UserRole, i);
    lbKeyboards->addItem(item);
  }
  // The Keyboards page stays hidden for a package without keyboards, unlike the Fonts and Included
  // files pages.
  if (lbKeyboards->count() == 0) return;
  pages->SetTabVisible(tabKeyboards, true);
  SelectFirst(lbKeyboards);
  lbKeyboardsClick();
}

void TfrmViewPackage::lbKeyboardsClick() {
  TKeyboardInfo info;
  // TempPath is joined to the name as it stands, so it has to end with a path separator. A missing
  // selection and a file that cannot be read both lead to the "(corrupt)" branch.
  if (HasSelection(lbKeyboards) && GetKeyboardInfo(TempPath + Selected(lbKeyboards), info)) {
    editKeyboardsName->SetText(info.Name);
    editKeyboardsEncodings->SetText(EncodingsAsString(info.Encodings));
    const std::string hotkey = HotkeyAsString(info.HotKey);
    editKeyboardsHotkey->SetText(hotkey.empty() ? "(none)" : hotkey);
    memoKeyboardsCopyright->SetText(info.Copyright);
    memoKeyboardsMessage->SetText(info.Message);
  } else {
    editKeyboardsName->SetText("(corrupt)");
    editKeyboardsEncodings->SetText("");
    editKeyboardsHotkey->SetText("");
    memoKeyboardsCopyright->SetText("");
    memoKeyboardsMessage->SetText("");
  }
}

void TfrmViewPackage::FillKeyboardDetails() {
  pages->SetTabVisible(tabKeyboard, true);
  editName->SetText(KeyboardInfo.Name);
  editEncoding->SetText(EncodingsAsString(KeyboardInfo.Encodings));
  editHotkey->SetText(HotkeyAsString(KeyboardInfo.HotKey));
  editLanguage->SetText(GetLanguageName(KeyboardInfo.LanguageID));
  memoCopyright->SetText(KeyboardInfo.Copyright);
  memoMessage->SetText(KeyboardInfo.Message);
}

void TfrmViewPackage::FillFonts() {
  // Shown even for a package without fonts; the handler call below then empties the fields and
  // disables the font button.
  pages->SetTabVisible(tabFonts, true);
  lbFonts->clear();
  for (const auto& file : Package->Files())
    if (file->FileType() == ftFont) lbFonts->addItem(QString::fromStdString(file->FileName()));
  SelectFirst(lbFonts);
  lbFontsClick();
}

void TfrmViewPackage::lbFontsClick() {
  UpdateControls();
  const std::string font = Selected(lbFonts);
  std::string copyright, family, style, version;
  // Only names ending in .ttf, in upper or lower case, are opened; other fonts are listed with
  // empty details.
  if (!font.empty() && LowerCase(ExtractFileExt(font)) == ".ttf") {
    // A font that cannot be read shows empty fields; nothing is reported.
    try {
      TTTInfo info(TempPath + font, ttiNames);
      copyright = info.Copyright();
      family = info.FamilyName();
      style = info.StyleName();
      version = info.Version();
    } catch (const std::exception&) {
      // Clears all four, because the exception may come after some were already read: if Version()
      // throws, the family and style are set by then.
      copyright = family = style = version = "";
    }
  }
  editFontCopyright->SetText(copyright);
  editFontFamily->SetText(family);
  editFontStyle->SetText(style);
  editFontVersion->SetText(version);
}

void TfrmViewPackage::cmdViewFontClick() {
  const std::string font = Selected(lbFonts);
  if (font.empty()) return;
  // Hands the unpacked file to whatever program the system opens fonts with, using TempPath as the
  // working folder.
  ShellExecute(this, "open", TempPath + font, "", TempPath, SW_SHOW);
}

void TfrmViewPackage::FillFiles() {
  pages->SetTabVisible(tabFiles, true);
  lbInstallFiles->clear();
  // Adds one row per file in package order, because lbInstallFilesClick uses the row number as the
  // index into the files. Sorting or filtering this list would show the wrong descriptions.
  for (const auto& file : Package->Files())
    lbInstallFiles->addItem(QString::fromStdString(file->FileName()));
  SelectFirst(lbInstallFiles);
  lbInstallFilesClick();
}

void TfrmViewPackage::lbInstallFilesClick() {
  UpdateControls();
  // Without a selection there is no valid row to index the files with, so this returns before that
  // step.
  if (!HasSelection(lbInstallFiles)) {
    editFileType->SetText("");
    editFileName->SetText("");
    editFileDescription->SetText("");
    return;
  }
  const std::string name = Selected(lbInstallFiles);
  editFileType->SetText(GetFileTypeName(name));
  editFileName->SetText(name);
  editFileDescription->SetText(Package->Files()[lbInstallFiles->currentRow()]->Description());
}

std::string TfrmViewPackage::GetFileTypeName(const std::string& name) const {
  SHFILEINFO info;
  // SHGetFileInfo returns 0 on failure; an empty type name is treated the same way.
  if (SHGetFileInfo(TempPath + name, 0, info, SHGFI_TYPENAME) == 0 || info.szTypeName.empty())
    return "Unknown type";
  return info.szTypeName;
}

void TfrmViewPackage::FormShow() {
  // Takes the first visible page in the order of creation: Package details for a package, Keyboard
  // for a single keyboard. Needs the pages to have been filled before the form is shown.
  for (TTabSheet* page : pages->Pages()) {
    if (pages->TabVisible(page)) {
      pages->SetActivePage(page);
      break;
    }
  }
}

void TfrmViewPackage::pagesChange() {
  const TTabSheet* page = pages->ActivePage();
  // Stays in force for the Keyboards page, which has no branch below.
  int context = kContextViewer;
  if (page == tabPackageDetails)
    context = 1401;
  else if (page == tabKeyboard)
    context = 1402;
  else if (page == tabFonts)
    context = 1403;
  else if (page == tabFiles)
    context = 1404;
  SetHelpContext(context);
}

void TfrmViewPackage::cmdAboutClick() {
  ShowAboutForm(this, {});
}

}  // namespace zt
