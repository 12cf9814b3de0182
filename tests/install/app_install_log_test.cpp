/*
 * Follows an install or uninstall log through its life: the constructor opens a file in the
 * temporary folder and writes a start line, Log and LogFmt add lines, and destruction writes the
 * end line. Destruction also moves the file to FinalFolder or, where that is unset or fails,
 * leaves it to be deleted at the next restart. That is why the logs sit in inner blocks, with the
 * checks on the outcome after the closing brace.
 */
#include "install/app_install_log.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/version_info.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/temp_files.h"
#include "tests/support/install_log_reader.h"
#include "tests/support/pending_operations.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"

namespace zt {
namespace {

std::vector<std::string> LogTexts(const std::string& fileName) {
  return test::InstallLogFileTexts(fileName);
}

using test::ScheduledForDeletion;

class AppInstallLogTest : public ::testing::Test {
 protected:
  // Must stay the first member: the prompter and GetTempPath below need the platform that it
  // installs.
  test::ScopedPlatform machine_;
  test::ScriptedPrompter& prompter_ = test::InstallScriptedPrompter();
  const std::string temp_ = GetTempPath();
};

TEST_F(AppInstallLogTest, WritesDatedLinesOverALeftoverAndStaysInTheTemporaryFolder) {
  // Longer than the first new line, so text left behind by a file that was not cut to zero would
  // show up in the exact comparison below.
  ASSERT_TRUE(WriteFileAtomic(temp_ + "zt60unin.log", "an older run's log, longer than this"));
  {
    TAppInstallLog log(false);
    EXPECT_EQ(log.TempFileName(), temp_ + "zt60unin.log");
    log.Log("Uninstalling from C:\\Program Files\\Quenderwick\\Zentyp\\");
    log.LogFmt("Exception %s occurred: %s", {"Exception", "caf\xC3\xA9"});
    // Each line is in the file as soon as it is logged.
    EXPECT_EQ(LogTexts((log.TempFileName())).size(), 3u);
  }
  const std::string version = GetVersionString();
  EXPECT_EQ(LogTexts((temp_ + "zt60unin.log")),
            (std::vector<std::string>{
                "Zentyp " + version + " uninstall started.",
                "Uninstalling from C:\\Program Files\\Quenderwick\\Zentyp\\",
                "Exception Exception occurred: caf\xC3\xA9",
                "Zentyp " + version + " uninstall ended.  See previous messages for status.",
            }));
  EXPECT_TRUE(ScheduledForDeletion(temp_ + "zt60unin.log"));
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(AppInstallLogTest, MovesIntoTheFinalFolderReplacingAnOlderLog) {
  ASSERT_TRUE(CreateDir("C:\\Target"));
  // With and without the final backslash, the log must end up under the same name.
  for (const char* folder : {"C:\\Target", "C:\\Target\\"}) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(WriteFileAtomic("C:\\Target\\zt60inst.log", "older"));
    {
      TAppInstallLog log(true);
      log.FinalFolder = folder;
      log.Log("Installing");
    }
    std::vector<std::string> texts = LogTexts(("C:\\Target\\zt60inst.log"));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Zentyp " + GetVersionString() + " install started.");
    EXPECT_FALSE(FileExists(temp_ + "zt60inst.log"));
  }
  // A log that was moved needs no deletion at restart, so nothing may be pending.
  EXPECT_TRUE(test::PendingOperations().empty());
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(AppInstallLogTest, AFailedMoveIsShownAndTheLogWaitsForTheRestart) {
  ASSERT_TRUE(CreateDir("C:\\Target"));
  struct Case {
    FileOperation operation;
    const char* message;
  } cases[] = {
      // An older log that cannot be deleted.
      {FileOperation::Delete,
       "Unable to move log file to final location (Error: -1).  The install log file is at: "},
      {FileOperation::Move,
       "Unable to move log file to final location (Error: 5 Access is denied.).  The install "
       "log file is at: "},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileAtomic("C:\\Target\\zt60inst.log", "older"));
    auto faults = std::make_unique<InjectedFileFaults>();
    faults->Fail(c.operation, "C:\\Target\\zt60inst.log", ERROR_ACCESS_DENIED);
    // Replaces the faults of the previous case as well, so each pass fails in one operation only.
    machine_->Replace<FileFaults>(std::move(faults));
    prompter_.Clear();
    // With the older log gone there is nothing to delete first, so the move itself is reached and
    // reports error 5. In the other case the older log stays and its failed deletion gives -1.
    if (c.operation == FileOperation::Move) {
      ASSERT_TRUE(DeleteFile("C:\\Target\\zt60inst.log"));
    }
    {
      TAppInstallLog log(true);
      log.FinalFolder = "C:\\Target";
    }
    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{c.message + temp_ + "zt60inst.log"});
    // Two lines, start and end, show that the log was completed although it could not be moved.
    EXPECT_EQ(LogTexts((temp_ + "zt60inst.log")).size(), 2u);
    EXPECT_TRUE(ScheduledForDeletion(temp_ + "zt60inst.log"));
  }
}

TEST_F(AppInstallLogTest, AFinalFolderThatIsGoneLeavesTheLogInTheTemporaryFolderSilently) {
  {
    TAppInstallLog log(true);
    // This folder is never created. Unlike a failed move, that brings up no message.
    log.FinalFolder = "C:\\Program Files\\Removed by Cancel";
  }
  EXPECT_EQ(LogTexts((temp_ + "zt60inst.log")).size(), 2u);
  EXPECT_TRUE(ScheduledForDeletion(temp_ + "zt60inst.log"));
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(AppInstallLogTest, ASecondLogOfTheSameKindIsRefusedAndTheFirstKeepsItsLines) {
  // Stays open to the end of the test, which is what makes the second one fail with a sharing
  // violation.
  TAppInstallLog first(false);
  first.Log("one");
  try {
    TAppInstallLog second(false);
    ADD_FAILURE() << "a second uninstall log was made";
  } catch (const EAppInstallLog& e) {
    EXPECT_EQ(e.Message(),
              "Unable to create log file: " + SysErrorMessage(ERROR_SHARING_VIOLATION));
  }
  first.Log("two");
  std::vector<std::string> texts = LogTexts((first.TempFileName()));
  // Start line, "one" and "two": the refused log neither emptied the file nor added to it, and the
  // first has not written its end line yet.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "one");
  EXPECT_EQ(texts[2], "two");
  // The other kind is another file.
  TAppInstallLog install(true);
}

}  // namespace
}  // namespace zt
