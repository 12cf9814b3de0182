/*
 * Checks how ShowMessage, MessageDlg and MessageBox turn their arguments into a recorded Prompt,
 * and where the answer comes from. With a scripted prompter installed, a call is recorded and a
 * question takes its answer from those queued with Answer(), which has to happen before the call.
 * With none installed and no display, the text goes to standard error and questions get the
 * refusing answer that Prompt::SafeAnswer also gives. The fixture sets the application title
 * because some captions fall back to it.
 */
#include "platform/prompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"

namespace zt {
namespace {

// platform_ is built before SetUp runs, so the title is set while the scoped platform is already
// in place.
class PrompterTest : public ::testing::Test {
 protected:
  void SetUp() override { SetApplicationTitle("Quenderwick Zentyp"); }
  test::ScopedPlatform platform_;
};

TEST_F(PrompterTest, ShowMessageIsCaptionedWithTheApplicationTitleAndNeedsNoScript) {
  test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
  ShowMessage("Done.");
  ASSERT_EQ(prompter.Prompts().size(), 1u);
  const Prompt& p = prompter.Prompts()[0];
  EXPECT_EQ(p.kind, PromptKind::ShowMessage);
  EXPECT_EQ(p.text, "Done.");
  EXPECT_EQ(p.caption, "Quenderwick Zentyp");
  EXPECT_EQ(p.buttons, TMsgDlgButtons(mbOK));
}

TEST_F(PrompterTest, MessageDlgCaptionsByTypeAndAnswersFromTheScript) {
  struct Row {
    TMsgDlgType type;
    const char* caption;
    PromptIcon icon;
  } rows[] = {
      {mtWarning, "Warning", PromptIcon::Warning},
      {mtError, "Error", PromptIcon::Error},
      {mtInformation, "Information", PromptIcon::Information},
      {mtConfirmation, "Confirm", PromptIcon::Question},
      {mtCustom, "Quenderwick Zentyp", PromptIcon::None},
  };
  test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
  for (const Row& row : rows) {
    prompter.Answer(mrNo);
    EXPECT_EQ(MessageDlg("Go on?", row.type, mbYes | mbNo, 42), mrNo);
    const Prompt& p = prompter.Prompts().back();
    EXPECT_EQ(p.kind, PromptKind::MessageDlg);
    EXPECT_EQ(p.caption, row.caption);
    EXPECT_EQ(p.icon, row.icon);
    EXPECT_EQ(p.helpContext, 42);
    EXPECT_EQ(p.buttons, TMsgDlgButtons({mbYes, mbNo}));
  }
}

TEST_F(PrompterTest, MessageBoxFlagsGiveButtonsIconAndWin32Results) {
  struct Row {
    uint32_t flags;
    TMsgDlgButtons buttons;
    PromptIcon icon;
    int answer;
  } rows[] = {
      {MB_OK | MB_ICONEXCLAMATION, mbOK, PromptIcon::Warning, IDOK},
      {MB_OKCANCEL | MB_ICONSTOP, mbOK | mbCancel, PromptIcon::Error, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, mbYes | mbNo, PromptIcon::Question, IDYES},
      {MB_YESNOCANCEL | MB_ICONINFORMATION, {mbYes, mbNo, mbCancel}, PromptIcon::Information, IDNO},
  };
  test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
  for (const Row& row : rows) {
    // A box with OK alone has one possible result and asks for no script. Queuing an answer for it
    // would leave one over, which the prompter reports as a failure when it is destroyed.
    if (row.buttons != TMsgDlgButtons(mbOK)) prompter.Answer(row.answer);
    EXPECT_EQ(MessageBox("Text", "Caption", row.flags), row.answer);
    const Prompt& p = prompter.Prompts().back();
    EXPECT_EQ(p.kind, PromptKind::MessageBox);
    EXPECT_EQ(p.caption, "Caption");
    EXPECT_EQ(p.buttons, row.buttons);
    EXPECT_EQ(p.icon, row.icon);
  }
}

TEST_F(PrompterTest, UnscriptedQuestionFailsTheTestAndAnswersCancel) {
  test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
  // Starts at a value that is no dialog result, so mrCancel below shows that the call still
  // returned after reporting the failure.
  int answer = -1;
  EXPECT_NONFATAL_FAILURE(answer = MessageDlg("Delete it?", mtConfirmation, mbYes | mbNo, 0),
                          "Delete it?");
  EXPECT_EQ(answer, mrCancel);
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Delete it?"});
}

TEST_F(PrompterTest, LeftoverScriptedAnswerFailsTheTest) {
  // The inner braces end the prompter's life inside the checked statement, because the failure is
  // reported from its destructor.
  EXPECT_NONFATAL_FAILURE(
      {
        test::ScriptedPrompter prompter;
        prompter.Answer(mrYes);
      },
      "never asked for");
}

// The rows fix the order of preference: No goes before Cancel when both are there, Cancel goes
// before OK, and OK is taken when the one other button is Help. With both No and NoToAll on offer,
// plain No is chosen.
TEST(PromptSafeAnswer, RefusesWhereItCan) {
  struct Row {
    TMsgDlgButtons buttons;
    int safe;
  } rows[] = {
      {mbOK, mrOk},
      {mbYes | mbNo, mrNo},
      {{mbYes, mbNo, mbCancel}, mrNo},
      {mbOK | mbCancel, mrCancel},
      {{mbAbort, mbRetry, mbIgnore}, mrAbort},
      {{mbYes, mbYesToAll, mbNo, mbNoToAll}, mrNo},
      {{mbOK, mbHelp}, mrOk},
  };
  for (const Row& row : rows) {
    Prompt p;
    p.buttons = row.buttons;
    EXPECT_EQ(p.SafeAnswer(), row.safe) << row.buttons.Bits();
  }
}

TEST_F(PrompterTest, WithoutADisplayMessagesGoToStandardErrorAndQuestionsTakeTheSafeAnswer) {
  ASSERT_FALSE(Machine().hasDisplay);

  testing::internal::CaptureStderr();
  ShowMessage("Installed.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Quenderwick Zentyp: Installed.\n");

  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageDlg("Install now?", mtConfirmation, mbYes | mbNo, 0), mrNo);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Confirm: Install now?"), std::string::npos) << err;
  EXPECT_NE(err.find("-> No"), std::string::npos) << err;

  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox("Restart?", "Quenderwick Zentyp", MB_OKCANCEL), IDCANCEL);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("-> Cancel"), std::string::npos) << err;
}

}  // namespace
}  // namespace zt
