// The help viewer. The program asks for a page as "hh.exe mk:@MSITStore:<folder>zentyp.chm::
// <page>" with the folder unquoted, so a folder with blanks arrives in pieces: the whole
// rest of the command line is the address. Without a display the page's text goes to
// standard output, so scripts and tests can read it and nothing waits for a person.

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/help_file.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace {

const char* const kCaption = "Quenderwick Zentyp Help";
// Pages are addressed inside the help file under a scheme of its own, so that relative
// links resolve against the page and nothing outside the file can be named.
const char* const kScheme = "zthelp";

QUrl PageUrl(const std::string& page) {
  QUrl url;
  url.setScheme(kScheme);
  url.setPath("/" + QString::fromStdString(page));
  return url;
}

// Serves pages and images from the help file only: no remote fetches, no local files.
class HelpBrowser : public QTextBrowser {
 public:
  explicit HelpBrowser(const zt::HelpFile& help) : help_(help) {
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::Follow);
  }

  QVariant loadResource(int /*type*/, const QUrl& name) override {
    QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.scheme() != kScheme) return {};
    std::string page = url.path().toStdString();
    if (!help_.HasPage(page)) return {};
    const std::string& bytes = help_.Page(page);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }

 private:
  void Follow(const QUrl& link) {
    QUrl url = link.isRelative() ? source().resolved(link) : link;
    // Only pages of this file open here; anchors within a page scroll.
    if (url.scheme() != kScheme) return;
    if (url.path() == source().path() && url.hasFragment()) {
      scrollToAnchor(url.fragment());
      return;
    }
    if (help_.HasPage(url.path().toStdString())) setSource(url, QTextDocument::HtmlResource);
  }

  const zt::HelpFile& help_;
};

int Fail(const std::string& message, bool display) {
  std::fprintf(stderr, "zthelp: %s\n", message.c_str());
  if (display) QMessageBox::critical(nullptr, kCaption, QString::fromStdString(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string address;
  for (int i = 1; i < argc; ++i)
    address += (i > 1 ? " " : "") + std::string(argv[i]);

  bool display = false;
  try {
    display = zt::Machine().hasDisplay;
  } catch (const zt::Exception&) {
    // A bad machine setting does not stop a help page from showing.
  }
  if (!display) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  std::unique_ptr<zt::HelpFile> help;
  zt::HelpAddress target;
  try {
    target = zt::ParseHelpAddress(address);
    std::string hostFile = zt::HostPath(target.file);
    if (hostFile.empty()) throw zt::EHelpFile("\"" + target.file + "\" names no file.");
    help = std::make_unique<zt::HelpFile>(zt::HelpFile::Open(hostFile));
    if (!help->HasPage(target.page))
      throw zt::EHelpFile("The help file \"" + target.file + "\" has no page \"" + target.page +
                          "\".");
  } catch (const zt::Exception& e) {
    return Fail(e.Message(), display);
  }

  if (!display) {
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(help->Page(target.page)));
    std::string text = doc.toPlainText().toStdString();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
  }

  HelpBrowser browser(*help);
  browser.setWindowTitle(kCaption);
  browser.resize(760, 600);
  browser.setSource(PageUrl(target.page), QTextDocument::HtmlResource);
  browser.show();
  return app.exec();
}
