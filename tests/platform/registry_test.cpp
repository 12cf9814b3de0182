#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

std::vector<std::string> Names(const TStringList& list) {
  return list.Items();
}

std::vector<std::string> KeyNames(TRegistry& reg) {
  TStringList list;
  // GetKeyNames must replace what the list held; an entry that stayed would break the comparisons
  // of the callers.
  list.Add("left over");
  reg.GetKeyNames(list);
  return Names(list);
}

std::vector<std::string> ValueNames(TRegistry& reg) {
  TStringList list;
  reg.GetValueNames(list);
  return Names(list);
}

// The message is compared in full, not searched for a part. An exception of an unrelated type is
// not caught here and fails the test through the framework.
void ExpectRaises(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(TRegistryGroup, AWholeGroupEndedByAnExceptionKeepsNoneOfItsWrites) {
  const struct Case {
    TRegistryGroupKind kind;
    bool raises;
    bool kept;
  } cases[] = {{gkCalls, false, true},
               {gkCalls, true, true},
               {gkWhole, false, true},
               {gkWhole, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", raises " << c.raises);
    test::ScopedPlatform machine;
    try {
      TRegistryGroup group(true, c.kind);
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("Record", true));
      reg.WriteString("first", "1");
      if (c.raises) reg.WriteString("second", std::string((1 << 20) + 1, 'x'));
    } catch (const ERegistryException&) {
    }
    TRegistry reg;
    EXPECT_EQ(reg.KeyExists("Record"), c.kept);
  }
  // Inside another group it undoes only its own writes, and the other goes on.
  test::ScopedPlatform machine;
  {
    TRegistryGroup outer(true);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Before", true));
    try {
      TRegistryGroup inner(true, gkWhole);
      ASSERT_TRUE(reg.OpenKey("\\Record", true));
      reg.WriteString("big", std::string((1 << 20) + 1, 'x'));
    } catch (const ERegistryException&) {
    }
    ASSERT_TRUE(reg.OpenKey("\\After", true));
  }
  TRegistry reg;
  EXPECT_TRUE(reg.KeyExists("Before"));
  EXPECT_FALSE(reg.KeyExists("Record"));
  EXPECT_TRUE(reg.KeyExists("After"));
}

TEST(TRegistry, StartsOnCurrentUserWithNoKeyOpen) {
  test::ScopedPlatform machine;
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_TRUE(reg.LazyWrite());
  EXPECT_EQ(reg.CurrentPath(), "");
  // With no key open, a lookup or a string read finds nothing and does not raise, while a write
  // does.
  EXPECT_FALSE(reg.ValueExists(""));
  EXPECT_EQ(reg.ReadString("x"), "");
  ExpectRaises([&] { reg.WriteString("x", "y"); }, "Failed to set data for 'x'");
}

TEST(TRegistry, RelativeAndAbsolutePaths) {
  test::ScopedPlatform machine;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Quenderwick", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Quenderwick");
  // Relative to the open key.
  ASSERT_TRUE(reg.OpenKey("Zentyp\\6.0\\", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Quenderwick\\Zentyp\\6.0");
  reg.WriteString("root path", "C:\\Z");
  // A leading backslash starts again from the root.
  EXPECT_FALSE(reg.KeyExists("Software"));
  EXPECT_TRUE(reg.KeyExists("\\Software"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Quenderwick\\Zentyp\\6.0"));
  EXPECT_EQ(reg.ReadString("root path"), "C:\\Z");
  // A failed open leaves the open key as it was.
  EXPECT_FALSE(reg.OpenKey("Missing", false));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Quenderwick\\Zentyp\\6.0");
  // With no key open, a relative name starts from the root.
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists("Software\\Quenderwick"));
  EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\Nobody"));
  EXPECT_FALSE(reg.OpenKey("Software\\\\Empty", true)) << "an empty name between backslashes";
  EXPECT_FALSE(reg.OpenKey(std::string(256, 'k'), true)) << "longer than a key name may be";
  EXPECT_TRUE(reg.OpenKey(std::string(255, 'k'), true));
  // Another root sees none of it, and changing the root closes the key.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_FALSE(reg.KeyExists("Software\\Quenderwick"));
}

TEST(TRegistry, DotNamesAreLiteral) {
  test::ScopedPlatform machine;
  TRegistry reg;
  // Makes four nested keys named "a", "..", "." and "b". Were the dots resolved as in a file path,
  // the result would be \b, which the next check rules out.
  ASSERT_TRUE(reg.OpenKey("a\\..\\.\\b", true));
  EXPECT_FALSE(reg.KeyExists("\\b"));
  EXPECT_FALSE(reg.KeyExists("\\a\\b"));
  EXPECT_TRUE(reg.KeyExists("\\a\\..\\.\\b"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\a"));
  EXPECT_EQ(KeyNames(reg), std::vector<std::string>{".."});
}

TEST(TRegistry, NamesIgnoreCaseAndKeepIt) {
  test::ScopedPlatform machine;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\MixedCase", true));
  reg.WriteString("Root Path", "one");
  // Replaces the data of "Root Path" but not its spelling: the first write decides how the name is
  // listed.
  reg.WriteString("ROOT PATH", "two");
  EXPECT_EQ(reg.ReadString("root path"), "two");
  EXPECT_EQ(ValueNames(reg), std::vector<std::string>{"Root Path"});
  // Creation is allowed here, so a case-sensitive match would make new keys instead of finding the
  // old ones.
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\mixedcase", true));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\software"));
  EXPECT_EQ(KeyNames(reg), std::vector<std::string>{"MixedCase"});
}

// Subkeys are listed by name, values by order of creation. In upper case the subkeys compare as A,
// A1, B, C, _X, and "_" (5F) lies above "Z" (5A); in lower case it would come before "a" (61).
TEST(TRegistry, EnumerationOrder) {
  test::ScopedPlatform machine;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Order", true));
  // A temporary TRegistry makes each subkey from the root, so reg stays on Order.
  for (const char* name : {"b", "_x", "C", "A", "a1"})
    ASSERT_TRUE(TRegistry().OpenKey(std::string("Order\\") + name, true));
  // Sorted as upper case, as the NT registry sorts: "_" comes after the letters.
  EXPECT_EQ(KeyNames(reg), (std::vector<std::string>{"A", "a1", "b", "C", "_x"}));
  EXPECT_TRUE(reg.HasSubKeys());

  for (const char* name : {"z", "a", "m"})
    reg.WriteInteger(name, 1);
  reg.WriteInteger("A", 2);  // a rewrite keeps the value's place
  EXPECT_EQ(ValueNames(reg), (std::vector<std::string>{"z", "a", "m"}));
  ASSERT_TRUE(reg.DeleteValue("z"));
  reg.WriteInteger("z", 3);  // a value made again goes last
  EXPECT_EQ(ValueNames(reg), (std::vector<std::string>{"a", "m", "z"}));
  ASSERT_TRUE(reg.OpenKey("A", false));
  EXPECT_FALSE(reg.HasSubKeys());
}

TEST(TRegistry, TypedValues) {
  test::ScopedPlatform machine;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Types", true));
  reg.WriteString("", "default");
  reg.WriteString("sz", "caf\xC3\xA9");
  reg.WriteExpandString("expand", "%SystemRoot%");
  // Stored as four little-endian bytes: -2 is FFFFFFFE, so the raw read further down gives
  // FE,FF,FF,FF.
  reg.WriteInteger("dword", -2);
  reg.WriteBool("flag", true);
  reg.WriteBinaryData("bin", {0, 1, 255});
  reg.WriteBinaryData("empty", {});
  reg.WriteMultiString("multi", {"one", "two"});

  EXPECT_EQ(reg.ReadString(""), "default");
  EXPECT_EQ(reg.ReadString("SZ"), "caf\xC3\xA9");
  EXPECT_EQ(reg.ReadString("expand"), "%SystemRoot%");
  EXPECT_EQ(reg.ReadInteger("dword"), -2);
  EXPECT_TRUE(reg.ReadBool("flag"));
  EXPECT_EQ(reg.ReadBinaryData("bin"), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_EQ(reg.ReadBinaryData("empty"), std::vector<uint8_t>{});
  EXPECT_TRUE(reg.ValueExists("empty"));
  EXPECT_EQ(reg.ReadMultiString("multi"), (std::vector<std::string>{"one", "two"}));
  // A missing value reads as empty here; ReadInteger and ReadBool raise for one, as the next test
  // shows.
  EXPECT_EQ(reg.ReadMultiString("missing"), std::vector<std::string>{});
  EXPECT_EQ(reg.ReadBinaryData("missing"), std::vector<uint8_t>{});
  EXPECT_EQ(reg.ReadString("missing"), "");

  // A multi-string gives rdUnknown just as a missing value does, so GetDataType cannot tell the
  // two apart; ValueExists can.
  struct Row {
    const char* name;
    TRegDataType type;
  } rows[] = {{"sz", TRegDataType::rdString},     {"expand", TRegDataType::rdExpandString},
              {"dword", TRegDataType::rdInteger}, {"bin", TRegDataType::rdBinary},
              {"multi", TRegDataType::rdUnknown}, {"missing", TRegDataType::rdUnknown}};
  for (const Row& row : rows)
    EXPECT_EQ(reg.GetDataType(row.name), row.type) << row.name;

  // The raw forms that code copying values by type sees.
  uint32_t type;
  std::vector<uint8_t> data;
  ASSERT_TRUE(reg.ReadRaw("dword", type, data));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(data, (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(reg.ReadRaw("multi", type, data));
  // The length is passed because the text holds NULs: 3 + 1 + 3 + 1 characters for the two items
  // and 1 for the end of the list make 9.
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("one\0two\0\0", 9));
  reg.WriteRaw("copy", type, data);
  EXPECT_EQ(reg.ReadMultiString("copy"), (std::vector<std::string>{"one", "two"}));
  // REG_SZ data may be written with a NUL in the middle; ReadString stops there and does not
  // return the "b".
  reg.WriteRaw("nul", REG_SZ, {'a', 0, 'b'});
  EXPECT_EQ(reg.ReadString("nul"), "a");
}

TEST(TRegistry, ReadsOfTheWrongTypeRaise) {
  test::ScopedPlatform machine;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Types", true));
  reg.WriteString("sz", "1");
  reg.WriteInteger("dword", 1);
  // Four bytes, the size of a dword, so ReadInteger is seen to go by the stored type and not by
  // the length.
  reg.WriteBinaryData("bin", {1, 0, 0, 0});
  reg.WriteMultiString("multi", {"1"});
  struct Row {
    const char* what;
    std::function<void()> read;
    const char* name;
  } rows[] = {
      {"string of dword", [&] { reg.ReadString("dword"); }, "dword"},
      {"string of binary", [&] { reg.ReadString("bin"); }, "bin"},
      {"string of multi", [&] { reg.ReadString("multi"); }, "multi"},
      {"integer of string", [&] { reg.ReadInteger("sz"); }, "sz"},
      {"integer of binary", [&] { reg.ReadInteger("bin"); }, "bin"},
      {"integer of missing", [&] { reg.ReadInteger("missing"); }, "missing"},
      {"bool of missing", [&] { reg.ReadBool("missing"); }, "missing"},
      {"binary of string", [&] { reg.ReadBinaryData("sz"); }, "sz"},
      {"binary of dword", [&] { reg.ReadBinaryData("dword"); }, "dword"},
      {"multi of string", [&] { reg.ReadMultiString("sz"); }, "sz"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ExpectRaises(row.read, std::string("Invalid data type for '") + row.name + "'");
  }
}

TEST(TRegistry, FailedWritesRaise) {
  test::ScopedPlatform machine;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Doomed", true));
  reg.WriteString("x", "1");
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Doomed"));
  ExpectRaises([&] { reg.WriteString("x", "2"); }, "Failed to set data for 'x'");
  EXPECT_FALSE(reg.DeleteValue("x")) << "a read-only key";
  EXPECT_EQ(reg.ReadString("x"), "1");

  ASSERT_TRUE(reg.OpenKey("\\Software\\Doomed", false));
  // Another object removes the key while reg still has it open. The next write has to fail and
  // must not make the key again.
  ASSERT_TRUE(TRegistry().DeleteKey("Software\\Doomed"));
  ExpectRaises([&] { reg.WriteInteger("y", 1); }, "Failed to set data for 'y'");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Big", true));
  ExpectRaises([&] { reg.WriteBinaryData("big", std::vector<uint8_t>(kMaxRegValueBytes + 1)); },
               "Failed to set data for 'big'");
  // An empty item is the mark that ends a stored list, so it cannot be an element: "a" and ""
  // would read back as "a" alone.
  ExpectRaises([&] { reg.WriteMultiString("m", {"a", ""}); }, "Failed to set data for 'm'");
  ExpectRaises([&] { reg.WriteString("line\nbreak", "v"); },
               "Failed to set data for 'line\nbreak'");
}

TEST(TRegistry, DeleteKeyIsRecursiveAndRefusesAnEmptyName) {
  test::ScopedPlatform machine;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Product\\6.0\\Installed Keyboards\\greek", true));
  reg.WriteString("zentyp file", "C:\\greek.ztx");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey("Software", false));
  // An empty name would mean the open key itself and a lone backslash the root, so both are
  // refused; Software is still there at the end.
  EXPECT_FALSE(reg.DeleteKey(""));
  EXPECT_FALSE(reg.DeleteKey("\\"));
  EXPECT_FALSE(reg.DeleteKey("Nothing"));
  EXPECT_TRUE(reg.DeleteKey("PRODUCT"));  // relative to the open key
  EXPECT_FALSE(reg.KeyExists("\\Software\\Product"));
  EXPECT_FALSE(reg.HasSubKeys());
  EXPECT_FALSE(reg.DeleteValue("missing"));
  EXPECT_TRUE(reg.KeyExists("\\Software"));
}

TEST(TRegistry, ClassesRootIsMachineSoftwareClasses) {
  test::ScopedPlatform machine;
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKey(".ztp", true));
  reg.WriteString("", "Zentyp.Package");
  TRegistry machineReg;
  machineReg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Reads through the other root what was written under HKEY_CLASSES_ROOT. The two names lead to
  // one key, so the delete below is seen here too.
  ASSERT_TRUE(machineReg.OpenKeyReadOnly("Software\\Classes\\.ZTP"));
  EXPECT_EQ(machineReg.ReadString(""), "Zentyp.Package");
  EXPECT_TRUE(reg.DeleteKey("\\.ztp"));
  EXPECT_FALSE(machineReg.KeyExists("\\Software\\Classes\\.ztp"));
}

TEST(TRegistry, AFreshMachineHoldsTheWindowsKeysTheProgramReads) {
  test::ScopedPlatform machine;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion"));
  EXPECT_EQ(reg.ReadString("ProgramFilesDir"), "C:\\Program Files");
  EXPECT_TRUE(reg.KeyExists("\\System\\CurrentControlSet\\Control\\keyboard layouts"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\Classes"));
}

TEST(TRegistry, UserRightsOnTheNtFamily) {
  struct Row {
    const char* system;
    bool administrator;
    // False just for the NT family without administrator rights. The 95 and me rows lack those
    // rights too and may still write, because those systems make no such check.
    bool machineWritable;
  } rows[] = {{"xp", false, false},
              {"nt4", false, false},
              {"xp", true, true},
              {"95", false, true},
              {"me", false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.system) + (row.administrator ? " administrator" : " user"));
    test::ScopedPlatform machine;
    {
      // The keys are made before the configuration changes, while the machine hive can still be
      // written, so that the denied rows have existing keys to be refused on.
      TRegistry admin;
      admin.SetRootKey(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(admin.OpenKey("Software\\Quenderwick\\Zentyp\\6.0", true));
      admin.WriteString("root path", "C:\\Z\\");
      ASSERT_TRUE(admin.OpenKey("\\Software\\Classes\\.ztp", true));
    }
    machine->MutableConfig().administrator = row.administrator;
    machine->MutableConfig().version = OsVersionFromName(row.system);
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
      const char* key = root == HKEY_LOCAL_MACHINE ? "Software\\Quenderwick\\Zentyp\\6.0" : ".ztp";
      TRegistry reg;
      reg.SetRootKey(root);
      EXPECT_EQ(reg.OpenKey("\\New Key", true), row.machineWritable);
      if (!row.machineWritable) {
        // CreateKeyFailure gives the text to show after OpenKey has returned false, with the
        // root's long name and the reason.
        EXPECT_EQ(reg.CreateKeyFailure("New Key"),
                  std::string("Failed to create key ") +
                      (root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CLASSES_ROOT") +
                      "\\New Key: Access is denied.");
      }
      EXPECT_EQ(reg.KeyExists("\\New Key"), row.machineWritable);
      ASSERT_EQ(reg.OpenKey(std::string("\\") + key, false), row.machineWritable);
      if (row.machineWritable) reg.WriteString("v", "1");
      ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + key));
      EXPECT_EQ(reg.ReadString("v"), row.machineWritable ? "1" : "");
      // The key is open read-only, so the write fails in both cases. The text differs: where the
      // user lacks the rights it also names the root and the reason.
      ExpectRaises([&] { reg.WriteString("v", "2"); },
                   row.machineWritable ? "Failed to set data for 'v'"
                                       : std::string("Failed to set data for 'v' in ") +
                                             (root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE"
                                                                         : "HKEY_CLASSES_ROOT") +
                                             ": Access is denied.");
      EXPECT_FALSE(reg.DeleteValue("v"));
      EXPECT_EQ(reg.DeleteKey(std::string("\\") + key), row.machineWritable);
      // EXPECT_NE states the opposite: the key is gone where the delete was allowed and still
      // there where it was not.
      EXPECT_NE(reg.KeyExists(std::string("\\") + key), row.machineWritable);
    }
    // HKEY_CURRENT_USER stays writable for each row, the denied ones included.
    TRegistry user;
    ASSERT_TRUE(user.OpenKey("Software\\Quenderwick\\Zentyp\\6.0", true));
    user.WriteInteger("debug", 1);
    EXPECT_TRUE(user.DeleteValue("debug"));
  }
}

TEST(TRegistry, NonLazyCloseKeepsWhatWasWritten) {
  test::ScopedPlatform machine;
  std::string file = machine.Scratch("registry.db");
  machine->Replace<RegistryStore>(std::make_unique<RegistryStore>(file));
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Closing with lazy writing off has to leave the data in the file. The object's destructor
    // ends the use of the key here, with no CloseKey call.
    reg.SetLazyWrite(false);
    ASSERT_TRUE(reg.OpenKey("Software\\Quenderwick\\Zentyp\\6.0", true));
    reg.WriteString("root path", "C:\\Program Files\\Zentyp\\");
  }
  // A new store on the same file, so the value read below comes from what was written there and
  // not from the first store's memory.
  machine->Replace<RegistryStore>(std::make_unique<RegistryStore>(file));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Quenderwick\\Zentyp\\6.0"));
  EXPECT_EQ(reg.ReadString("root path"), "C:\\Program Files\\Zentyp\\");
}

}  // namespace
}  // namespace zt
