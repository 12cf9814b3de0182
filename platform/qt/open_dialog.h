#pragma once

#include <QFileDialog>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace zt {

// The VCL's file-open dialog: a title, a filter in its "text|patterns|text|patterns" form
// (patterns separated by ";"), and the chosen file as a Windows path. OnCanClose may keep the
// dialog open after the user chose a file. It is Qt's own dialog rather than the desktop's, so
// that OnCanClose can refuse a file while the dialog stays up.
class TOpenDialog {
 public:
  explicit TOpenDialog(QWidget* owner) : owner_(owner) {}
  virtual ~TOpenDialog() = default;

  std::string Title;
  std::string Filter;
  std::string FileName;
  std::function<void(TOpenDialog& sender, bool& canClose)> OnCanClose;

  // Runs the dialog: true when a file was chosen and accepted, FileName then names it. Without
  // a display nothing can be chosen: false.
  bool Execute();

  // Tests choose instead of a person: each call gives the next file the user picks (a Windows
  // path), or nothing for Cancel; a pick that OnCanClose refuses leads to the next call.
  using TChooser = std::function<std::optional<std::string>(const TOpenDialog& dialog)>;
  static void SetChooserForTests(TChooser chooser);

  // The Qt name filters of a VCL filter ("Text (*.a)|*.a;*.b" gives "Text (*.a)(*.a *.b)").
  // A pattern ending in "?" also matches the name without that character, as Windows matches
  // it ("*.htm?" lists .htm and .html files). The dialog shows each filter's text alone.
  static QStringList NameFilters(const std::string& filter);

 protected:
  // The title when Title is empty, as Windows titles the dialog.
  virtual const char* DefaultTitle() const { return "Open"; }
  // How the dialog asks: an existing file to open. A save dialog asks for any name.
  virtual void Prepare(QFileDialog& dialog) const;
  // The file the user picked, as the dialog completes it.
  virtual std::string Completed(const std::string& fileName) const { return fileName; }

 private:
  bool CanClose();

  QWidget* owner_;
};

}  // namespace zt
