// The visual keyboard window's print and web page commands, which write the keyboard out
// through the HTML export.
#include <QApplication>
#include <QGuiApplication>

#include "core/directories.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/qt/save_dialog.h"
#include "platform/qt/web_browser.h"
#include "platform/rtl.h"
#include "platform/temp_files.h"
#include "viskbd/frm_visual_keyboard.h"
#include "viskbd/frm_visual_keyboard_export_html_params.h"
#include "viskbd/visual_keyboard_export_html.h"

namespace zt {
namespace {

const char* const SPrintFailed =
    "The keyboard could not be printed successfully.  Please save to a web page and print "
    "manually.";
const char* const SCannotOpenPage = "Cannot activate browser or email program for this URL.";

// The hourglass while the export runs, restored however it ends.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

void TfrmVisualKeyboard::CreateExportControls() {
  web = new TWebBrowser(this);
  web->setObjectName("web");
  web->setGeometry(-20, -20, 10, 10);
  web->hide();
  dlgSave = std::make_unique<TSaveDialog>(this);
  dlgSave->DefaultExt = "html";
  dlgSave->Filter = "Web pages (*.htm, *.html)|*.htm?";
  // A name whose page folder would be the page's own folder or its parent is refused, and the
  // dialog stays open for another.
  dlgSave->OnCanClose = [](TOpenDialog& sender, bool& canClose) {
    std::string message;
    canClose = IsUsableWebPageName(sender.FileName, message);
    if (!canClose) ShowMessage(message);
  };
}

bool TfrmVisualKeyboard::ExportToHTML(TVisualKeyboard& keyboard, const std::string& fileName) {
  TKeyBitmapInfo info;
  {
    TfrmVisualKeyboardExportHTMLParams dialog(this);
    dialog.SetFileName(fileName);
    dialog.SetAllowCustom(false);
    if (dialog.ShowModal() != mrOk) return false;
    dialog.GetKeyBitmapInfo(info);
  }
  WaitCursor wait;
  TVisualKeyboardExportHTML exporter(&keyboard, info);
  exporter.ExportToFile(fileName);
  return exporter.Written();
}

void TfrmVisualKeyboard::cmdPrintClick() {
  TVisualKeyboard keyboard;
  keyboard.LoadFromFile(FFileName);
  std::string page = IncludeTrailingBackslash(GetTempPath()) + "Zentyp Keyboard " +
                     ChangeFileExt(ExtractFileName(FFileName), "") + ".html";
  if (ExportToHTML(keyboard, page)) {
    // The view loads the page before Navigate returns: the document is complete here.
    web->Navigate(page);
    webDocumentComplete(page);
  }
}

void TfrmVisualKeyboard::webDocumentComplete(const std::string& page) {
  // Printing is offered when the page is shown and there is someone to ask.
  bool printable = Machine().hasDisplay && SameText(web->LocationURL(), page);
  if (printable)
    web->Print();
  else
    ShowMessage(SPrintFailed);
  DeleteExportedFiles(page);
}

void TfrmVisualKeyboard::DeleteExportedFiles(const std::string& pageFile) {
  DeleteFile(pageFile);
  DeleteDirectory(ChangeFileExt(pageFile, ""));
}

void TfrmVisualKeyboard::cmdViewAsWebPageClick() {
  TVisualKeyboard keyboard;
  keyboard.LoadFromFile(FFileName);
  if (!dlgSave->Execute()) return;
  std::string page = dlgSave->FileName;
  if (!ExportToHTML(keyboard, page)) return;
  // The page the export has just written opens as a document with the desktop's opener.
  if (ShellExecute(this, "open", page, "", "", SW_SHOWNORMAL) <= 32) ShowMessage(SCannotOpenPage);
}

}  // namespace zt
