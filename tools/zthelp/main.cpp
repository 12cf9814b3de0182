// The help viewer. The program asks for a page as "hh.exe mk:@MSITStore:<folder>zentyp.chm::
// <page>" with the folder unquoted; WinExec hands this viewer the rest of that command line
// as one argument, exactly as written. Typed at a shell, the address may come in several
// words, joined again with one blank. Without a display the page's text goes to standard
// output, so scripts and tests can read it and nothing waits for a person.

#include <QApplication>
#include <QByteArray>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/help_file.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "shell/forms/icons.h"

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
  if (display) {
    // The message holds names from outside (a folder, a page): shown as they are.
    QMessageBox box(QMessageBox::Critical, kCaption, QString::fromStdString(message));
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
  return 1;
}

// The text of a frame's blocks; a table row goes on one line, its cells padded to their
// column's width, as a reader of a terminal expects a table to look.
void AppendPlainText(QTextFrame* frame, QString& out);

QString CellText(const QTextTableCell& cell) {
  QString text;
  for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
    QString part = it.currentBlock().text().simplified();
    if (part.isEmpty()) continue;
    if (!text.isEmpty()) text += ' ';
    text += part;
  }
  return text;
}

void AppendTable(QTextTable* table, QString& out) {
  std::vector<std::vector<QString>> rows(static_cast<size_t>(table->rows()));
  std::vector<qsizetype> widths(static_cast<size_t>(table->columns()), 0);
  for (int r = 0; r < table->rows(); ++r)
    for (int c = 0; c < table->columns(); ++c) {
      QString text = CellText(table->cellAt(r, c));
      widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], text.size());
      rows[static_cast<size_t>(r)].push_back(text);
    }
  for (const std::vector<QString>& row : rows) {
    QString line;
    for (size_t c = 0; c < row.size(); ++c)
      line += c + 1 < row.size() ? row[c].leftJustified(widths[c] + 3) : row[c];
    out += line.trimmed() + '\n';
  }
}

void AppendPlainText(QTextFrame* frame, QString& out) {
  for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* child = it.currentFrame()) {
      if (auto* table = qobject_cast<QTextTable*>(child))
        AppendTable(table, out);
      else
        AppendPlainText(child, out);
    } else {
      out += it.currentBlock().text() + '\n';
    }
  }
}

QString PlainText(const QTextDocument& doc) {
  QString out;
  AppendPlainText(doc.rootFrame(), out);
  // Qt marks line breaks inside a block with U+2028.
  out.replace(QChar(0x2028), '\n');
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: zthelp ADDRESS\n"
                 "Shows a page of a help file, as \"hh.exe\" does; ADDRESS is\n"
                 "  mk:@MSITStore:FOLDER\\zentyp.chm::/PAGE\n"
                 "with FOLDER a Windows path, for example\n"
                 "  zthelp 'mk:@MSITStore:Z:\\opt\\zentyp\\zentyp.chm::/main/contents.html'\n");
    return 2;
  }
  std::string address = argv[1];
  for (int i = 2; i < argc; ++i)
    address += " " + std::string(argv[i]);

  std::string noDisplay;
  const bool display = zt::OpenableDisplay(noDisplay);
  if (!display) {
    if (!noDisplay.empty()) std::fprintf(stderr, "zthelp: %s\n", noDisplay.c_str());
    zt::UseNoDisplay();
  }
  // Qt gets the program's name alone: the address is ours, whatever words it holds.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  zt::SetApplicationIcon();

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
    std::string text = PlainText(doc).toStdString();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
  }

  HelpBrowser browser(*help);
  // The title names the page shown.
  auto setTitle = [&browser] {
    QString page = browser.documentTitle();
    browser.setWindowTitle(page.isEmpty() ? kCaption : page + " - " + kCaption);
  };
  QObject::connect(&browser, &QTextBrowser::sourceChanged, &browser, setTitle);
  browser.setSource(PageUrl(target.page), QTextDocument::HtmlResource);
  setTitle();
  // At most 760 x 600, and never more than the screen offers at any scale.
  QRect screen = browser.screen()->availableGeometry();
  browser.resize(std::min(760, screen.width() * 9 / 10), std::min(600, screen.height() * 9 / 10));
  QShortcut escape(QKeySequence(Qt::Key_Escape), &browser);
  QObject::connect(&escape, &QShortcut::activated, &browser, &QWidget::close);
  browser.show();
  return app.exec();
}
