/*
 * Checks which addresses OpenURL hands to the system's opener and which it refuses with a message.
 * The fixture swaps the platform's ProgramLauncher for a recorder and installs a scripted
 * prompter, so a test can read back the argument lists and the messages instead of starting a
 * browser.
 */
#include "core/url.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/process.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"

namespace zt {
namespace {

class RecordingLauncher : public ProgramLauncher {
 public:
  int Start(const std::vector<std::string>& argv, const std::string& dir) override {
    starts.push_back(argv);
    dirs.push_back(dir);
    return result;
  }
  std::vector<std::vector<std::string>> starts;
  std::vector<std::string> dirs;
  // What Start reports: 0 for a started program, an errno value such as ENOENT for a failure.
  int result = 0;
};

class OpenURLTest : public ::testing::Test {
 protected:
  OpenURLTest() : prompter_(test::InstallScriptedPrompter()) {
    auto launcher = std::make_unique<RecordingLauncher>();
    // The raw pointer has to be taken before the move, which leaves the local unique_ptr empty.
    launcher_ = launcher.get();
    platform_->Replace<ProgramLauncher>(std::move(launcher));
  }
  // Declared before prompter_ because members are built in this order, and InstallScriptedPrompter
  // runs in the initializer list.
  test::ScopedPlatform platform_;
  test::ScriptedPrompter& prompter_;
  RecordingLauncher* launcher_ = nullptr;
};

const char kFailed[] = "Cannot activate browser or email program for this URL.";

TEST_F(OpenURLTest, WebAndMailAddressesGoToTheOpenerAsOneArgument) {
  for (const char* url : {"http://example.org/a?b=1&c=2", "HTTPS://example.org/x y",
                          "mailto:someone@example.org?subject=Hi;there"}) {
    EXPECT_TRUE(OpenURL(url)) << url;
    // Stops the test here if nothing was recorded, as back() on an empty vector is undefined.
    ASSERT_FALSE(launcher_->starts.empty());
    EXPECT_EQ(launcher_->starts.back(), (std::vector<std::string>{"xdg-open", url}));
  }
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(OpenURLTest, OtherAddressesAreRefusedWithTheMessage) {
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "-x", "--help", "", "ftp://example.org/",
        "http:", "mailto:", "http://a\nb", "C:\\WINDOWS\\system32\\calc.exe", "http://a\x7f"}) {
    // Drops the previous address's message, so the comparison below expects exactly one.
    prompter_.Clear();
    EXPECT_FALSE(OpenURL(url)) << url;
    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{kFailed}) << url;
    EXPECT_EQ(prompter_.Prompts().back().kind, PromptKind::ShowMessage);
  }
  EXPECT_TRUE(launcher_->starts.empty());
}

TEST_F(OpenURLTest, FailedStartShowsTheMessage) {
  launcher_->result = ENOENT;
  EXPECT_FALSE(OpenURL("https://example.org/"));
  EXPECT_EQ(launcher_->starts.size(), 1u);
  EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{kFailed});
}

}  // namespace
}  // namespace zt
