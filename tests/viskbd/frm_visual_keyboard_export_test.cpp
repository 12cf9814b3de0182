/*
 * Drives the visual keyboard's web page export and print actions from end to end, with a list of
 * picks in place of the file chooser, a timer that answers the modal dialogs, and a recording
 * launcher in place of the desktop. The fixture makes a one-key Greek keyboard current, so the
 * tests only prepare answers and trigger an action. Triggering blocks while a modal dialog is up,
 * so picks and answers must be ready beforehand. Results are read from the files on disk, the
 * recorded launches and the prompter's texts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

#include "platform/files.h"
#include "platform/qt/open_dialog.h"
#include "platform/temp_files.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/zvk_writer.h"
#include "tests/viskbd/window_fixture.h"
#include "viskbd/frm_visual_keyboard_export_html_params.h"

namespace zt {
namespace {

using test::ZvkWriter;

// Answers the modal windows that come up, in order, each with its own action.
class ModalAnswers {
 public:
  explicit ModalAnswers(std::deque<std::function<void(QDialog&)>> answers)
      : answers_(std::move(answers)) {
    Poll();
  }
  ~ModalAnswers() { EXPECT_TRUE(answers_.empty()) << answers_.size() << " windows never came"; }
  size_t Left() const { return answers_.size(); }

 private:
  // A single 10 ms shot that arms itself again while answers are left, for at most 500 shots or
  // about five seconds. It fires from the event loop that the modal dialog itself runs, which is
  // how code behind a blocking call gets to act.
  void Poll() {
    QTimer::singleShot(10, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // A dialog that was answered but is still active at the next poll must not use up the answer
      // meant for its successor, hence the check against last_.
      if (dialog && dialog->isVisible() && dialog != last_ && !answers_.empty()) {
        last_ = dialog;
        // Moved out first, since pop_front destroys the element that is about to be called.
        auto answer = std::move(answers_.front());
        answers_.pop_front();
        answer(*dialog);
      }
      if (!answers_.empty() && ++polls_ < 500) Poll();
    });
  }
  std::deque<std::function<void(QDialog&)>> answers_;
  QDialog* last_ = nullptr;
  int polls_ = 0;
};

void PressOk(QDialog& dialog) {
  auto* params = dynamic_cast<TfrmVisualKeyboardExportHTMLParams*>(&dialog);
  ASSERT_NE(params, nullptr) << dialog.metaObject()->className();
  params->cmdOK->click();
}

class VisualKeyboardExport : public test::WindowTest {
 protected:
  // The order matters: the keyboard is registered before the window opens, the update message
  // makes ID 1 current, and only then does the menu handler enable the export and print actions,
  // which would ignore trigger() while disabled.
  VisualKeyboardExport() {
    machine_->MutableConfig().hasDisplay = true;
    Activate("1", "greek", WriteZvk("greek", ZvkWriter().Key(0, 0, 0x41, u"\u03B1").Build()));
    form_ = Open();
    form_->WndProc(update_, 1, 0);
    form_->mnuPopupPopup();
    CreateDir("C:\\out");
  }
  // The chooser is static and captures this fixture, so it must not outlive it.
  ~VisualKeyboardExport() override { TOpenDialog::SetChooserForTests(nullptr); }

  // Needs one entry for each time the chooser comes up; nullopt stands for a cancelled dialog.
  void Pick(std::deque<std::optional<std::string>> picks) {
    picks_ = std::move(picks);
    TOpenDialog::SetChooserForTests([this](const TOpenDialog&) {
      auto pick = picks_.front();
      picks_.pop_front();
      return pick;
    });
  }
  std::string TempPage() const {
    return IncludeTrailingBackslash(GetTempPath()) + "Zentyp Keyboard greek.html";
  }

  test::RecordingLauncher& launcher_ = test::InstallRecordingLauncher();
  std::unique_ptr<TfrmVisualKeyboard> form_;
  std::deque<std::optional<std::string>> picks_;
};

TEST_F(VisualKeyboardExport, WebPageIsWrittenAndOpenedByTheDesktop) {
  // A name whose folder would be its parent is refused and the dialog asks again.
  Pick({"C:\\out\\..html", "C:\\out\\greek"});
  {
    // One answer serves both picks, because the refused name leads back to the chooser and not to
    // the options dialog.
    ModalAnswers answers({PressOk});
    form_->cmdViewAsWebPage->trigger();
  }
  EXPECT_EQ(prompter_.Texts(),
            std::vector<std::string>{"The file name '..html' cannot be used for a web page.  "
                                     "Please choose another name."});
  // The second pick has no extension, yet the page gets .html and its style sheet goes into a
  // folder with the page's base name.
  EXPECT_TRUE(FileExists("C:\\out\\greek.html"));
  EXPECT_TRUE(FileExists("C:\\out\\greek\\kbd.css"));
  ASSERT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.starts[0].argv,
            (std::vector<std::string>{"xdg-open", HostPath("C:\\out\\greek.html")}));
}

TEST_F(VisualKeyboardExport, CancelInEitherDialogWritesNothing) {
  Pick({std::nullopt});
  form_->cmdViewAsWebPage->trigger();

  Pick({"C:\\out\\greek.html"});
  {
    // This time the chooser returns a name and the options dialog is the one cancelled, so a file
    // name alone must not create anything.
    ModalAnswers answers({[](QDialog& dialog) { dialog.reject(); }});
    form_->cmdViewAsWebPage->trigger();
  }
  EXPECT_FALSE(FileExists("C:\\out\\greek.html"));
  EXPECT_FALSE(DirectoryExists("C:\\out\\greek"));
  EXPECT_TRUE(launcher_.starts.empty());
  EXPECT_TRUE(prompter_.Texts().empty());
}

TEST_F(VisualKeyboardExport, PrintWritesTheTemporaryPageAndRemovesItAgain) {
  // Printing through the print dialog, which the user cancels.
  bool pageWhilePrinting = false;
  {
    // The page exists only while printing is under way, so it has to be looked for from inside the
    // print dialog's answer.
    ModalAnswers answers({PressOk, [&](QDialog& dialog) {
                            pageWhilePrinting = FileExists(TempPage());
                            dialog.reject();
                          }});
    form_->cmdPrint->trigger();
  }
  EXPECT_TRUE(pageWhilePrinting);
  EXPECT_FALSE(FileExists(TempPage()));
  EXPECT_FALSE(DirectoryExists(ChangeFileExt(TempPage(), "")));
  EXPECT_TRUE(prompter_.Texts().empty());

  // With nobody to ask the page cannot be printed; it is removed all the same.
  {
    // The display is taken away only after OK is pressed, so the options dialog still comes up and
    // just the printing step fails.
    ModalAnswers answers({[this](QDialog& dialog) {
      PressOk(dialog);
      machine_->MutableConfig().hasDisplay = false;
    }});
    form_->cmdPrint->trigger();
  }
  EXPECT_EQ(prompter_.Texts(),
            std::vector<std::string>{"The keyboard could not be printed successfully.  Please "
                                     "save to a web page and print manually."});
  EXPECT_FALSE(FileExists(TempPage()));
  EXPECT_FALSE(DirectoryExists(ChangeFileExt(TempPage(), "")));
}

}  // namespace
}  // namespace zt
