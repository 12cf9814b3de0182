// The Add-ins page: the list of both roots and the rights of its details.
#include <gtest/gtest.h>

#include <QPushButton>

#include "forms/controls.h"
#include "forms/list_boxes.h"
#include "forms/standard_controls.h"
#include "platform/registry/registry.h"
#include "tests/shell/main_window_fixture.h"

namespace zt {
namespace {

// Ends with a separator so that a sub key can be appended directly.
const std::string kAddins = std::string(regnames::SRegKey_Zentyp60) + "\\Add-ins\\";

// An unset optional means the value is not written at all, which is not the same as an empty
// string. The same sub key may be used under both roots.
struct AddinRecord {
  std::string subKey;
  bool allUsers = false;
  std::optional<std::string> name, fileName, package;
};

void WriteAddin(const AddinRecord& a) {
  TRegistry reg;
  reg.SetRootKey(a.allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  // ASSERT_TRUE leaves the function with a plain return, so this helper has to stay void.
  ASSERT_TRUE(reg.OpenKey(kAddins + a.subKey, true));
  if (a.name) reg.WriteString("addin name", *a.name);
  if (a.fileName) reg.WriteString("addin file name", *a.fileName);
  if (a.package) reg.WriteString("addin package", *a.package);
}

class AddinsPage : public test::MainWindowTest {
 protected:
  static void Select(TfrmMain& f, int row) {
    // The click handler takes no row, so the index must be set before it is called.
    f.lbAddin->SetItemIndex(row);
    f.lbAddinClick();
  }
};

// "spell" stands under both roots and must give two separate rows. The order ignores case:
// "Spelling" comes after "odd", although a capital S sorts first by character code. Add-ins
// without a readable name are listed under their sub key.
TEST_F(AddinsPage, BothRootsAreListedSortedWithTheirDetails) {
  WriteAddin({.subKey = "spell", .name = "Spelling", .fileName = "C:\\a\\spell.dll"});
  WriteAddin({.subKey = "bare"});
  WriteAddin({.subKey = "spell", .allUsers = true, .name = "Spelling", .package = "Tools"});
  WriteAddin({.subKey = "odd", .allUsers = true});
  {
    // Values the add-in wrote with another type read as missing.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kAddins + "odd", true);
    reg.WriteInteger("addin name", 7);
    reg.WriteInteger("addin package", 7);
  }
  auto f = Open();
  // Values of the wrong type must not bring up a message while the window opens.
  EXPECT_TRUE(prompter_.Prompts().empty());
  struct Row {
    const char* text;
    const char* description;
    const char* fileName;
    const char* installedFor;
    const char* package;
  };
  const Row rows[] = {
      {"bare", "bare", "", "current user", ""},
      {"odd (all users)", "odd", "", "all users", ""},
      {"Spelling", "Spelling", "C:\\a\\spell.dll", "current user", ""},
      {"Spelling (all users)", "Spelling", "", "all users", "Tools"},
  };
  ASSERT_EQ(f->lbAddin->Count(), 4);
  // The first row is already selected when the window opens.
  EXPECT_EQ(f->lbAddin->ItemIndex(), 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].text);
    EXPECT_EQ(f->lbAddin->Items(i), rows[i].text);
    Select(*f, i);
    EXPECT_EQ(f->editAddinDescription->Text(), rows[i].description);
    EXPECT_EQ(f->editAddinFileName->Text(), rows[i].fileName);
    EXPECT_EQ(f->editAddinInstalledFor->Text(), rows[i].installedFor);
    EXPECT_EQ(f->editAddinPackage->Text(), rows[i].package);
    EXPECT_TRUE(f->cmdUninstallAddin->isEnabled());
    // The inner comparison means "the note is shown", so this expects it to be hidden.
    EXPECT_FALSE(f->lblAddinAdmin->isHidden() == false);
  }
  // Looking through the rows must not mark the settings as changed.
  EXPECT_FALSE(f->Changed());
}

TEST_F(AddinsPage, NoAddinsLeaveTheDetailsDisabled) {
  auto f = Open();
  EXPECT_EQ(f->lbAddin->Count(), 0);
  EXPECT_FALSE(f->cmdUninstallAddin->isEnabled());
  EXPECT_FALSE(f->gbAddinDetails->isEnabled());
  EXPECT_FALSE(f->editAddinDescription->isEnabled());
  EXPECT_EQ(f->editAddinInstalledFor->Text(), "");
  // Installing does not depend on a selection, so it stays available with an empty list.
  EXPECT_TRUE(f->cmdInstallAddin->isEnabled());
}

TEST_F(AddinsPage, AUserCannotUninstallAnAllUsersAddin) {
  WriteAddin({.subKey = "mine", .name = "Mine"});
  WriteAddin({.subKey = "shared", .allUsers = true, .name = "Shared"});
  struct Case {
    const char* name;
    bool administrator;
    bool sharedUninstall;
    bool note;
  };
  const Case cases[] = {
      {"administrator", true, true, false},
      {"user", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine_->MutableConfig().administrator = c.administrator;
    // The administrator answer is cached, so the changed setting counts only after this reset, and
    // the window must be opened after it.
    ResetAdministratorCacheForTests();
    auto f = Open();
    ASSERT_EQ(f->lbAddin->Count(), 2);
    Select(*f, 0);  // "Mine"
    EXPECT_TRUE(f->cmdUninstallAddin->isEnabled());
    EXPECT_FALSE(f->lblAddinAdmin->isHidden() == false);
    Select(*f, 1);  // "Shared (all users)"
    // Only the all-users row depends on the rights; the user's own add-in above can be uninstalled
    // in both cases.
    EXPECT_EQ(f->cmdUninstallAddin->isEnabled(), c.sharedUninstall);
    EXPECT_EQ(f->lblAddinAdmin->isHidden() == false, c.note);
    // The caption is the same in both cases, even while the note is hidden.
    EXPECT_EQ(f->lblAddinAdmin->Caption(),
              "You must administrative rights to uninstall this add-in.");
  }
}

// Without the all-users product key (and so without all-users add-ins) the user's own
// add-ins stay usable.
TEST_F(AddinsPage, AMissingProductKeyLeavesTheUsersAddinsUsable) {
  WriteAddin({.subKey = "mine", .name = "Mine"});
  // Must come before Open, so that the window starts without the key. The add-in written above
  // lies under the current user's root and is still listed.
  RemoveProductKey();
  auto f = Open();
  EXPECT_TRUE(prompter_.Prompts().empty());
  ASSERT_EQ(f->lbAddin->Count(), 1);
  EXPECT_TRUE(f->cmdUninstallAddin->isEnabled());
}

}  // namespace
}  // namespace zt
