// What a TRegistryGroup remembers of the keys it found, and when it must forget them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/registry/store.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A machine whose registry is a file, so that a second connection can act as another program.
struct FileMachine {
  FileMachine() : file(platform.Scratch("registry.db")) {
    platform->MutableConfig().registryFile = file;
  }
  test::ScopedPlatform platform;
  std::string file;
};

// SQLite gives the ids of deleted rows to the next keys made: a key that is gone must not be
// found through the id the group remembered for it, however it went.
TEST(TRegistryGroup, FindsNoKeyThatIsGoneThroughTheIdItRemembered) {
  const struct {
    const char* how;
    bool inStepRolledBack;
  } cases[] = {
      {"deleted by another TRegistry", false},
      {"made in a step that rolled back", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    test::ScopedPlatform machine;
    TRegistryGroup group(true);
    {
      std::optional<RegistryStore::Transaction> step;
      if (c.inStepRolledBack) step.emplace(PlatformService<RegistryStore>());
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("\\Gone\\Inner", true));
      reg.WriteString("v", "old");
      ASSERT_TRUE(reg.OpenKeyReadOnly("\\Gone\\Inner"));  // found again, now remembered
      if (!c.inStepRolledBack) {
        ASSERT_TRUE(TRegistry().DeleteKey("\\Gone"));
      }
    }
    // New keys take the ids that went free.
    TRegistry maker;
    ASSERT_TRUE(maker.OpenKey("\\Other\\Inner", true));
    maker.WriteString("v", "other");
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists("\\Gone\\Inner"));
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Gone\\Inner"));
    EXPECT_FALSE(reg.KeyExists("\\Gone"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Other\\Inner"));
    EXPECT_EQ(reg.ReadString("v"), "other");
  }
}

// A reading group that comes to write goes on from the newest state: keys another program
// made anew since its reads began are found as they are now.
TEST(TRegistryGroup, AfterItsFirstWriteFindsTheKeysAsTheyAreNow) {
  FileMachine machine;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Shared\\Inner", true));
    reg.WriteString("v", "old");
  }
  RegistryStore other(machine.file);
  TRegistryGroup group(false);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Shared\\Inner"));
  EXPECT_EQ(reg.ReadString("v"), "old");
  // The other program makes the keys again, with other ids.
  const RegistryStore::KeyId user = other.HiveKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(other.DeleteKey(*other.FindSubKey(user, "Shared")));
  other.CreatePath(user, {"Filler"});
  other.WriteValue(other.CreatePath(user, {"Shared", "Inner"}), "v", REG_SZ, Bytes("new"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Shared\\Inner"));
  EXPECT_EQ(reg.ReadString("v"), "old") << "one moment until the first write";

  TRegistry writer;
  ASSERT_TRUE(writer.OpenKey("\\Mine", true));
  writer.WriteString("w", "1");
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Shared\\Inner"));
  EXPECT_EQ(reg.ReadString("v"), "new");
  EXPECT_TRUE(reg.OpenKeyReadOnly("\\Filler"));
}

// A prompter that, while its question waits, acts as another program on the same store.
class OtherProgramPrompter : public Prompter {
 public:
  explicit OtherProgramPrompter(std::function<void()> meanwhile)
      : meanwhile_(std::move(meanwhile)) {}
  int Ask(const Prompt&) override {
    meanwhile_();
    return mrOk;
  }

 private:
  std::function<void()> meanwhile_;
};

// A question ends the group's transaction before it waits: another program sees what the
// group wrote and can write itself (it would wait on the lock otherwise), and the group goes
// on after it from the newest state, committing the rest when it ends.
TEST(TRegistryGroup, AQuestionEndsItsTransactionAndTheGroupGoesOnAfter) {
  FileMachine machine;
  RegistryStore other(machine.file);
  const RegistryStore::KeyId user = other.HiveKey(HKEY_CURRENT_USER);
  std::string seen;
  machine.platform->Replace<Prompter>(std::make_unique<OtherProgramPrompter>([&] {
    uint32_t type;
    std::vector<uint8_t> data;
    auto key = other.FindPath(user, {"Work"});
    if (key && other.ReadValue(*key, "before", type, data)) seen.assign(data.begin(), data.end());
    other.WriteValue(other.CreatePath(user, {"Answer"}), "v", REG_SZ, Bytes("yes"));
  }));
  {
    TRegistryGroup group(true);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Work", true));
    reg.WriteString("before", "1");
    ShowMessage("Waiting");
    EXPECT_EQ(seen, "1");
    TRegistry answer;
    ASSERT_TRUE(answer.OpenKeyReadOnly("\\Answer"));
    EXPECT_EQ(answer.ReadString("v"), "yes");
    reg.WriteString("after", "2");
  }
  auto key = other.FindPath(user, {"Work"});
  ASSERT_TRUE(key);
  EXPECT_TRUE(other.ValueExists(*key, "after"));
}

}  // namespace
}  // namespace zt
