#pragma once

#include <string>

class QWidget;

namespace zt {

class TWebBrowser;

// A package's readme in the browser view of the install windows: it fills its panel, and of
// the links the user clicks only the readme itself opens inside; every other one goes to
// the user's browser or mail program (OpenURL), the readme staying in place.
class TReadmeView {
 public:
  TReadmeView(QWidget* panel, const char* name);

  TWebBrowser* Browser() const { return web_; }
  // Shows the readme; a failure shows "Error displaying readme: %0:s" and leaves the window
  // usable.
  void Show(const std::string& path);
  // The browser's before-navigate rule.
  void BeforeNavigate2(const std::string& url, bool& cancel);
  const std::string& ReadmeURL() const { return readmeURL_; }

 private:
  TWebBrowser* web_;
  std::string readmeURL_;
};

}  // namespace zt
