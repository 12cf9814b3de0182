/*
 * Loads a readme into a browser control that fills its panel and filters the navigation that
 * follows. Show stores the address that BeforeNavigate2 compares each request with.
 */
#include "shell/forms/readme_view.h"

#include "core/system_services.h"
#include "core/url.h"
#include "forms/align.h"
#include "platform/exception.h"
#include "platform/prompter.h"
#include "platform/qt/web_browser.h"
#include "platform/rtl.h"

namespace zt {

TReadmeView::TReadmeView(QWidget* panel, const char* name) : web_(new TWebBrowser(panel)) {
  web_->setObjectName(name);
  // The handler holds a pointer to this view, so the view must stay at its address while the
  // browser can navigate.
  web_->OnBeforeNavigate2 = [this](const std::string& url, bool& cancel) {
    BeforeNavigate2(url, cancel);
  };
  SetAlign(web_, alClient);
}

void TReadmeView::Show(const std::string& path) {
  try {
    // Stored before Navigate, whose request is checked against it.
    readmeURL_ = GetLongFileName(path);
    web_->Navigate(path);
  } catch (const Exception& e) {
    ShowMessage(Format("Error displaying readme: %0:s", {e.Message()}));
  }
}

void TReadmeView::BeforeNavigate2(const std::string& url, bool& cancel) {
  // Exact, case and all: only the page itself is ours to show.
  if (url != readmeURL_) {
    cancel = true;
    OpenURL(url);
  }
}

}  // namespace zt
