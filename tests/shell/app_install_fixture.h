#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/system_services.h"
#include "forms/standard_controls.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/forms/zentyp_forms.h"
#include "tests/support/installation_set.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/registry_values.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support_qt/form_helpers.h"

namespace zt::test {

// A machine with a display whose running program is the setup of an installation set in
// C:\Set\, which each test fills before it makes the wizard.
class SetupTest : public testing::Test {
 protected:
  SetupTest()
      : machine_(Config()),
        prompts_(InstallScriptedPrompter()),
        launcher_(InstallRecordingLauncher()) {
    ResetAdministratorCacheForTests();
  }
  ~SetupTest() override { ResetAdministratorCacheForTests(); }

  static PlatformConfig Config() {
    PlatformConfig config = WithDisplay();
    config.programPath = "C:\\Set\\ztshell.exe";
    return config;
  }

  // Writes the set and makes the wizard as the form loader does, without showing it.
  std::unique_ptr<TfrmAppInstall_Zentyp> Create(bool createStartMenu = true) {
    set_.Write();
    auto form = std::make_unique<TfrmAppInstall_Zentyp>(nullptr);
    form->CreateStartMenu = createStartMenu;
    return form;
  }

  // Walks the wizard from the Welcome page to the page that starts the install, ticking the
  // licence on the way.
  static void NextTo(TfrmAppInstall& form, int page) {
    for (int tries = 0; form.VisiblePage() != page && tries < 8; tries++) {
      if (form.VisiblePage() == 2) form.chkAcceptLicense->SetChecked(true);
      form.cmdNextClick();
    }
    ASSERT_EQ(form.VisiblePage(), page);
  }

  bool Exists(const std::string& windowsPath) {
    return GetFileAttributes(windowsPath) != INVALID_FILE_ATTRIBUTES;
  }

  ScopedPlatform machine_;
  ScriptedPrompter& prompts_;
  RecordingLauncher& launcher_;
  InstallationSetWriter set_;
  const std::string kDefaultDir = "C:\\Program Files\\Quenderwick\\Zentyp";
  const std::string kD = kDefaultDir + "\\";
};

}  // namespace zt::test
