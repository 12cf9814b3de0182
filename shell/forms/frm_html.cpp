#include "shell/forms/frm_html.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell_path.h"
#include "core/url.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/qt/web_browser.h"
#include "shell/form_loader.h"

namespace zt {

TfrmHTML::TfrmHTML(QWidget* owner) : TForm(owner) {
  setObjectName("frmHTML");
  SetBorderStyle(bsSizeable, true);
  // An outer size of 485 x 344 with the classic frame: 4 pixels each side and the caption.
  SetClientSize(477, 317);

  panHTML = new QFrame(this);
  panHTML->setObjectName("panHTML");
  panHTML->setGeometry(8, 8, 461, 265);
  web = new TWebBrowser(panHTML);
  web->setObjectName("web");
  // No navigation handler: local links open here; web and mail links in the user's programs.
  web->OnOpenExternal = [](const std::string& url) { OpenURL(url); };
  auto* layout = new QVBoxLayout(panHTML);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(web);

  cmdOK = NewButton("cmdOK", "OK", 194, 284, 73, 25, mrOk);
  SetDefaultButton(cmdOK);

  SetAnchors(panHTML, akLeft | akTop | akRight | akBottom);
  SetAnchors(cmdOK, akBottom);
  // Small enough to keep on any screen, large enough for the button and a useful part of
  // the page.
  setMinimumSize(kMinWidth, kMinHeight);
}

void TfrmHTML::ShowFile(const std::string& fileName) {
  if (FileExists(fileName)) web->Navigate(fileName);
}

void ShowLicence(QWidget* owner) {
  ShowHTMLForm(owner, SLicenceCaption, ExtractFilePath(ZTShellPath) + "zlicence.htm",
               kLicenceHelpContext);
}

}  // namespace zt
