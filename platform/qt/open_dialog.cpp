/*
 * Runs a file dialog whose choice a caller's handler can refuse. Execute gets a name either from
 * an installed chooser or from a Qt dialog; on both paths the completed name goes into FileName
 * before CanClose runs, so the handler can read it from its sender. The virtual Prepare and
 * Completed let a derived dialog change the mode and the name.
 */
#include "platform/qt/open_dialog.h"

#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/qt/drive_places.h"
#include "platform/qt/owned_windows.h"
#include "platform/registry/registry.h"

namespace zt {
namespace {

TOpenDialog::TChooser& Chooser() {
  static TOpenDialog::TChooser chooser;
  return chooser;
}

// Accept goes through OnCanClose first: a refused file keeps the dialog open.
class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(QWidget* owner, std::function<bool(const QString&)> canClose)
      : QFileDialog(owner), canClose_(std::move(canClose)) {}

  // Only the first selected file is checked; with none selected the base class decides alone.
  void accept() override {
    const QStringList files = selectedFiles();
    if (files.isEmpty() || canClose_(files.first())) QFileDialog::accept();
  }

 private:
  std::function<bool(const QString&)> canClose_;
};

}  // namespace

void TOpenDialog::SetChooserForTests(TChooser chooser) {
  Chooser() = std::move(chooser);
}

QStringList TOpenDialog::NameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  QStringList filters;
  // Parts are taken in pairs, so a text with no patterns after it is dropped: "A|*.a|B" gives one
  // filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (QString pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      patterns << pattern;
      while (pattern.endsWith(u'?')) {
        pattern.chop(1);
        patterns << pattern;
      }
    }
    // No space before the patterns: the dialog shows what comes before them as it is.
    filters << parts[i] + u'(' + patterns.join(u' ') + u')';
  }
  return filters;
}

bool TOpenDialog::CanClose() {
  bool canClose = true;
  if (OnCanClose) OnCanClose(*this, canClose);
  return canClose;
}

bool TOpenDialog::Execute() {
  if (Chooser()) {
    while (std::optional<std::string> pick = Chooser()(*this)) {
      // FileName is set before the check, so after a refusal and a Cancel it still holds the
      // refused name.
      FileName = Completed(*pick);
      if (CanClose()) return true;
    }
    return false;
  }
  if (!Machine().hasDisplay) return false;
  CheckedFileDialog dialog(owner_, [this](const QString& file) {
    FileName = Completed(WindowsPath(file.toStdString()));
    return CanClose();
  });
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The filter's own text names its patterns already (and may name them otherwise).
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // Virtual, so that a save dialog sets its own mode here, before the name is selected below.
  Prepare(dialog);
  dialog.setWindowTitle(QString::fromStdString(Title.empty() ? DefaultTitle() : Title));
  dialog.setNameFilters(NameFilters(Filter));
  AddDrivePlaces(dialog);
  KeepWithOwner(&dialog, owner_ ? owner_ : OwnerForNewWindow(&dialog));
  if (!FileName.empty()) dialog.selectFile(QString::fromStdString(HostPath(FileName)));
  InterruptRegistryGroups();  // the dialog waits for a person
  return dialog.exec() == QDialog::Accepted;
}

void TOpenDialog::Prepare(QFileDialog& dialog) const {
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
}

}  // namespace zt
