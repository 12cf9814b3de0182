#include "platform/qt/web_browser.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

#include "platform/paths.h"
#include "platform/platform.h"

namespace zt {
namespace {

QUrl LocalUrl(const std::string& windowsPath) {
  std::string host = HostPath(windowsPath);
  if (host.empty()) return {};
  QFileInfo info(QString::fromStdString(host));
  if (!info.isFile() || !info.isReadable() || info.size() > TWebBrowser::kMaxFileSize) return {};
  return QUrl::fromLocalFile(info.absoluteFilePath());
}

}  // namespace

TWebBrowser::TWebBrowser(QWidget* parent) : QTextBrowser(parent) {
  // Links are ours to follow: the view itself would open any local file it can name.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  connect(this, &QTextBrowser::anchorClicked, this, &TWebBrowser::Follow);
}

void TWebBrowser::Navigate(const std::string& fileName) {
  location_ = fileName == "about:blank" ? QUrl() : LocalUrl(fileName);
  QFile file(location_.toLocalFile());
  if (location_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    location_ = QUrl();
    clear();
    return;
  }
  const QByteArray bytes = file.read(kMaxFileSize);
  // Relative links and images resolve against the page.
  document()->setBaseUrl(location_);
  if (QFileInfo(location_.toLocalFile()).suffix().compare("txt", Qt::CaseInsensitive) == 0) {
    setPlainText(QString::fromUtf8(bytes));
  } else {
    auto decoder = QStringDecoder::decoderForHtml(bytes);
    setHtml(decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes));
  }
}

std::string TWebBrowser::LocationURL() const {
  if (location_.isEmpty()) return "about:blank";
  return WindowsPath(location_.toLocalFile().toStdString());
}

QVariant TWebBrowser::loadResource(int /*type*/, const QUrl& name) {
  // A refusal is an empty resource, not a null one: on a null one the document reads the
  // local file itself, whole and whatever it is.
  const QVariant refused = QByteArray();
  QUrl url = name.isRelative() ? location_.resolved(name) : name;
  if (!url.isLocalFile()) return refused;
  // Only regular files: a page may name a device or a pipe, whose read would never end.
  const QFileInfo info(url.toLocalFile());
  if (!info.isFile() || info.size() > kMaxFileSize) return refused;
  QFile file(info.absoluteFilePath());
  if (!file.open(QIODevice::ReadOnly)) return refused;
  return file.read(kMaxFileSize);
}

void TWebBrowser::Follow(const QUrl& link) {
  QUrl url = link.isRelative() ? location_.resolved(link) : link;
  if (url.isLocalFile() && url.adjusted(QUrl::RemoveFragment) == location_) {
    if (url.hasFragment()) scrollToAnchor(url.fragment());
    return;
  }
  std::string reported;
  if (url.isLocalFile()) {
    reported = WindowsPath(url.toLocalFile().toStdString());
    if (url.hasFragment()) reported += "#" + url.fragment().toStdString();
  } else {
    reported = url.toString().toStdString();
  }
  bool cancel = false;
  if (OnBeforeNavigate2) OnBeforeNavigate2(reported, cancel);
  if (cancel) return;
  if (url.isLocalFile()) {
    Navigate(WindowsPath(url.toLocalFile().toStdString()));
    if (url.hasFragment()) scrollToAnchor(url.fragment());
  } else if (OnOpenExternal) {
    OnOpenExternal(reported);
  }
}

bool TWebBrowser::Print() {
  if (!Machine().hasDisplay) {
    std::fprintf(stderr, "ztshell: printing needs a display to ask on; nothing was printed.\n");
    return false;
  }
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return false;
  document()->print(&printer);
  return true;
}

}  // namespace zt
