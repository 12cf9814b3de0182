#pragma once

#include <QTextBrowser>
#include <functional>
#include <string>

namespace zt {

// The web browser control of the windows that show pages: readmes, licences and exported
// keyboards. It shows local HTML (or plain text) files only: it runs no scripts, fetches
// nothing from the network and loads images only from local files. It has no context menu.
class TWebBrowser : public QTextBrowser {
 public:
  // The link the user clicked and whether to go on; setting Cancel stops the navigation.
  using TBeforeNavigate2 = std::function<void(const std::string& url, bool& cancel)>;
  // Where a link goes that this view cannot show (a web or mail address).
  using TOpenExternal = std::function<void(const std::string& url)>;

  explicit TWebBrowser(QWidget* parent = nullptr);

  // Shows the file of a Windows path; a missing or unreadable file, or "about:blank",
  // leaves the view blank.
  void Navigate(const std::string& fileName);
  // The Windows path of the page shown, or "about:blank".
  std::string LocationURL() const;

  // Each link the user clicks is reported here first, as the Windows path of a local file
  // (with "#anchor" when it names one) or as the absolute web address. A link to an anchor
  // of the page shown only scrolls and is not reported. When the handler does not cancel,
  // or there is none, a local page opens in this view and any other link goes to
  // OnOpenExternal.
  TBeforeNavigate2 OnBeforeNavigate2;
  TOpenExternal OnOpenExternal;

  // Prints the page through the platform's print dialog; false when the user cancelled it
  // or there is no display to ask on.
  bool Print();

  // Only local files, and no file larger than this, are loaded.
  static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  void Follow(const QUrl& link);

  QUrl location_;
};

}  // namespace zt
