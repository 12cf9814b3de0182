/*
 * Checks, writes and removes the registry keys that tie file types to the programs, driven by
 * RegAssocTable. A row gives a key, a value name and a text with placeholders, which
 * ExpandAssociationRow turns into the real value. Checking and registering both expand rows this
 * way, so a check compares with what registering would write. InitAssociationPaths has to run
 * before that, as it fills in the paths the placeholders stand for. The uninstall entries are
 * handled apart from the table.
 */
#include "install/file_assoc.h"

#include <memory>

#include "core/product_roots.h"
#include "core/registry_layout.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "platform/shell_notify.h"

namespace zt {

// clang-format off
const std::array<TRegAssoc, RegAssocCount> RegAssocTable = {{
    {false, ".ztp", "", "Zentyp.File.Package", false, false, false},
    {false, ".ztx", "", "Zentyp.File.Keyboard", false, false, false},
    {true, ".ztn", "", "Zentyp.File.Keyboard.Source", false, false, false},
    {true, ".zps", "", "Zentyp.File.Package.Source", false, false, false},
    {false, "Applications\\ztshell.exe", "", "", false, false, true},
    {false, "Applications\\ztshell.exe\\shell", "FriendlyCache", "Quenderwick Zentyp", false, false, true},
    {true, "Applications\\qide.exe", "", "", false, false, true},
    {true, "Applications\\qide.exe\\shell", "FriendlyCache", "Quenderwick Zentyp Developer", false, false, true},
    {false, "Zentyp.File.Keyboard", "", "Zentyp Keyboard File", false, false, false},
    {false, "Zentyp.File.Keyboard", "EditFlags", "$00110000", true, false, false},
    {false, "Zentyp.File.Keyboard\\DefaultIcon", "", "%k,1", false, false, false},
    {false, "Zentyp.File.Keyboard\\Shell", "", "open", false, false, false},
    {false, "Zentyp.File.Keyboard\\Shell\\open", "", "&Install", false, false, false},
    {false, "Zentyp.File.Keyboard\\Shell\\open\\Command", "", "%k -i \"%1\"", false, false, false},
    {false, "Zentyp.File.Keyboard\\Shell\\view", "", "&View", false, false, false},
    {false, "Zentyp.File.Keyboard\\Shell\\view\\Command", "", "%k -v \"%1\"", false, false, false},
    {false, "Zentyp.File.Package", "", "Zentyp Package File", false, false, false},
    {false, "Zentyp.File.Package", "EditFlags", "$00110000", true, false, false},
    {false, "Zentyp.File.Package\\DefaultIcon", "", "%k,2", false, false, false},
    {false, "Zentyp.File.Package\\Shell", "", "open", false, false, false},
    {false, "Zentyp.File.Package\\Shell\\open", "", "&Install", false, false, false},
    {false, "Zentyp.File.Package\\Shell\\open\\Command", "", "%k -i \"%1\"", false, false, false},
    {false, "Zentyp.File.Package\\Shell\\view", "", "&View", false, false, false},
    {false, "Zentyp.File.Package\\Shell\\view\\Command", "", "%k -v \"%1\"", false, false, false},
    {false, "Zentyp.File.Package\\Shell\\open2", "", "&Open with %W", false, true, false},
    {false, "Zentyp.File.Package\\Shell\\open2\\Command", "", "%w", false, true, false},
    {true, "Zentyp.File.Keyboard.Source", "", "Zentyp Keyboard Source File", false, false, false},
    {true, "Zentyp.File.Keyboard.Source\\DefaultIcon", "", "%t,2", false, false, false},
    {true, "Zentyp.File.Keyboard.Source\\Shell", "", "edit", false, false, false},
    {true, "Zentyp.File.Keyboard.Source\\Shell\\edit", "", "&Edit", false, false, false},
    {true, "Zentyp.File.Keyboard.Source\\Shell\\edit\\Command", "", "%t \"%1\"", false, false, false},
    {true, "Zentyp.File.Package.Source", "", "Zentyp Package Source File", false, false, false},
    {true, "Zentyp.File.Package.Source\\DefaultIcon", "", "%t,3", false, false, false},
    {true, "Zentyp.File.Package.Source\\Shell", "", "edit", false, false, false},
    {true, "Zentyp.File.Package.Source\\Shell\\edit", "", "&Edit", false, false, false},
    {true, "Zentyp.File.Package.Source\\Shell\\edit\\Command", "", "%t \"%1\"", false, false, false},
}};
// clang-format on

namespace {

const char* const SProgramName = "ztshell.exe";
const char* const SDeveloperProgramName = "qide.exe";
const char* const SProductDisplayName = "Quenderwick Zentyp 6.0";
const char* const SDeveloperDisplayName = "Quenderwick Zentyp Developer  6.0";

// What the placeholders stand for. "%k" and "%t" are found once per machine (the process's
// platform) and kept; the zip program's are looked up afresh on every use.
class AssociationPaths : public Service {
 public:
  // Empty means the folder of the running program. The program's name is appended to it directly,
  // so it has to end with a backslash.
  std::string installDirOverride;
  bool programKnown = false;
  std::string program;  // %k
  bool developerKnown = false;
  std::string developer;   // %t
  std::string zipClass;    // %W
  std::string zipCommand;  // %w

  static std::unique_ptr<AssociationPaths> CreateHost(Platform&) {
    return std::make_unique<AssociationPaths>();
  }
};

AssociationPaths& Paths() {
  return PlatformService<AssociationPaths>();
}

// A path that goes into a command line: this file system has no short names, so a path with
// a blank is quoted, or the shell would cut the command at it.
std::string CommandPath(const std::string& path) {
  // C:\My Apps\a.exe comes back in quotes, C:\Apps\a.exe as it is.
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

// Command rows start a program; an icon location (DefaultIcon) must keep the bare path, as it
// is split at its last comma.
bool IsCommandRow(const TRegAssoc& row) {
  const std::string key = row.Key;
  const std::string suffix = "\\Command";
  // The key must be longer than the suffix, which also keeps the subtraction from wrapping below
  // zero. "Zentyp.File.Package\Shell\open\Command" is a command row,
  // "Zentyp.File.Package\DefaultIcon" is not.
  return key.size() > suffix.size() && SameText(key.substr(key.size() - suffix.size()), suffix);
}

std::string ProgramPath() {
  const std::string base = Paths().installDirOverride.empty()
                               ? IncludeTrailingBackslash(ExtractFilePath(ParamStr(0)))
                               : Paths().installDirOverride;
  return GetShortPathName(base + SProgramName);
}

// The developer product's editor, else this program's viewer. Asked only when a developer
// row is expanded; a developer key that cannot be read counts as not installed.
std::string DeveloperProgramPath() {
  std::string editor;
  try {
    if (IsZentypDeveloperInstalled())
      editor = IncludeTrailingBackslash(GetZentypDeveloperRootPath()) + SDeveloperProgramName;
  } catch (const Exception&) {
    editor.clear();
  }
  // With no editor found through the registry, a process that is itself the editor supplies its
  // own path.
  if (editor.empty() && SameText(ExtractFileName(ParamStr(0)), SDeveloperProgramName))
    editor = ParamStr(0);
  // A path whose file is gone counts as no editor, and the caller then falls back to this program.
  if (editor.empty() || !FileExists(editor)) return "";
  return GetShortPathName(editor);
}

// The default value of an HKEY_CLASSES_ROOT key as a string; '' when the key does not open
// or the value is missing or of another type (other programs wrote these).
std::string ClassDefault(const std::string& key) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  if (!reg.OpenKeyReadOnly(key)) return "";
  const TRegDataType type = reg.GetDataType("");
  // The type is looked at first, so ReadString is called only on a value that holds a string.
  if (type != TRegDataType::rdString && type != TRegDataType::rdExpandString) return "";
  return reg.ReadString("");
}

void InitAssociationPaths() {
  AssociationPaths& paths = Paths();
  if (!paths.programKnown) {
    paths.program = ProgramPath();
    paths.programKnown = true;
  }
  // The lookup takes two steps: the default value of ".zip" names a class, and that class's open
  // command is the handler. With no class the command is empty too, which the callers take as no
  // zip handler.
  paths.zipClass = ClassDefault(".zip");
  paths.zipCommand =
      paths.zipClass.empty() ? "" : ClassDefault(paths.zipClass + "\\shell\\open\\Command");
}

const std::string& DeveloperPlaceholder() {
  AssociationPaths& paths = Paths();
  // The flag, not the text, tells whether the search was made, as an empty path is a valid result
  // that must not start it again.
  if (!paths.developerKnown) {
    paths.developer = DeveloperProgramPath();
    paths.developerKnown = true;
  }
  return paths.developer;
}

template <class Action>
void ForEachRow(bool isDeveloper, bool backwards, Action action) {
  for (int i = 0; i < RegAssocCount; ++i) {
    // With 3 rows, walking backwards visits 2, 1, 0. The action gets the table index as well,
    // because ExpandAssociationRow works by index.
    const int row = backwards ? RegAssocCount - 1 - i : i;
    if (RegAssocTable[row].IsDeveloper == isDeveloper) action(row, RegAssocTable[row]);
  }
}

const char* ProductKey(bool isDeveloper) {
  return isDeveloper ? regnames::SRegKey_ZentypDeveloper60 : regnames::SRegKey_Zentyp60;
}

// Whether the value of a tested row is in place.
bool RowInPlace(const TRegAssoc& row, const std::string& value) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  if (!reg.OpenKeyReadOnly(row.Key)) return false;
  const std::string name = row.ValueName;
  const TRegDataType type = reg.GetDataType(name);
  const bool isString = type == TRegDataType::rdString || type == TRegDataType::rdExpandString;
  if (row.IsDWord) {
    // A missing value or one of another type counts as -1, so it does not match an expected 0.
    const int32_t data = type == TRegDataType::rdInteger ? reg.ReadInteger(name) : -1;
    return data == StrToIntDef(value, 0);
  }
  // A default value that is missing or no string fails at once, even where the expected text is
  // empty.
  if (name.empty() && !isString) return false;
  const std::string data = isString ? reg.ReadString(name) : "???";
  // Case is ignored, so a path stored in other capitals still counts as in place.
  return LowerCase(data) == LowerCase(value);
}

void NotifyShell() {
  // The event concerns the associations as a whole, so no item is passed. It prompts the shell to
  // drop the icons and verbs it has cached.
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace

void SetInstallDirOverride(const std::string& dir) {
  // Has to come before the first check or registration to affect "%k", as InitAssociationPaths
  // keeps the program path it finds first.
  Paths().installDirOverride = dir;
}

std::string InstallDirOverride() {
  return Paths().installDirOverride;
}

std::string ExpandAssociationRow(int row) {
  // at() throws std::out_of_range for a row outside the table.
  const TRegAssoc& entry = RegAssocTable.at(row);
  const AssociationPaths& paths = Paths();
  const std::string text = entry.Value;
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    // next is the character after a percent sign, or '\0' for ordinary text and for a percent sign
    // at the very end. With the program at C:\Zt\ztshell.exe, the command %k -i "%1" becomes
    // C:\Zt\ztshell.exe -i "%1": '1' is no case below, so the shell's own placeholder is copied
    // through.
    const char next = i + 1 < text.size() && text[i] == '%' ? text[i + 1] : '\0';
    switch (next) {
      case 'k':
        result += IsCommandRow(entry) ? CommandPath(paths.program) : paths.program;
        break;
      case 't': {
        std::string editor = DeveloperPlaceholder();
        const bool command = IsCommandRow(entry);
        // Without an editor a command such as %t "%1" runs this program with -v instead. The
        // switch is added after quoting, so it stays outside the quotes.
        if (editor.empty())
          editor = (command ? CommandPath(paths.program) : paths.program) + " -v";
        else if (command)
          editor = CommandPath(editor);
        result += editor;
        break;
      }
      case 'w':
        result += paths.zipCommand;
        break;
      case 'W':
        result += paths.zipClass;
        break;
      default:
        result += text[i];
        // Goes straight to the next character; the placeholder cases break instead and step over
        // their letter below.
        continue;
    }
    ++i;
  }
  return result;
}

bool CheckFileAssociations(bool isDeveloper) {
  {
    // The string "1" in this value of the user's product key turns the check off: the answer is
    // then true without a look at any row.
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(ProductKey(isDeveloper)) &&
        reg.GetDataType(regnames::SRegValue_NoCheckAssociations) == TRegDataType::rdString &&
        reg.ReadString(regnames::SRegValue_NoCheckAssociations) == "1")
      return true;
  }
  InitAssociationPaths();
  bool inPlace = true;
  ForEachRow(isDeveloper, false, [&](int index, const TRegAssoc& row) {
    // ForEachRow cannot be stopped early, so after the first row out of place the remaining ones
    // return here.
    if (!inPlace || row.NoCheck) return;
    const std::string value = ExpandAssociationRow(index);
    // Registering writes no such row when there is no zip handler, so its absence is not a fault.
    if (row.NeedsZipHandler && Paths().zipCommand.empty()) return;
    inPlace = RowInPlace(row, value);
  });
  return inPlace;
}

void RegisterFileAssociations(bool isDeveloper) {
  InitAssociationPaths();
  ForEachRow(isDeveloper, false, [&](int index, const TRegAssoc& row) {
    const std::string value = ExpandAssociationRow(index);
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (row.NeedsZipHandler && Paths().zipCommand.empty()) {
      // An entry from an earlier registration goes too, or the menu would keep offering a handler
      // that no longer exists.
      if (reg.KeyExists(row.Key)) reg.DeleteKey(row.Key);
      return;
    }
    // The second argument creates the key when it is missing.
    reg.OpenKey(row.Key, true);
    if (row.IsDWord)
      reg.WriteInteger(row.ValueName, StrToIntDef(value, 0));
    else
      reg.WriteString(row.ValueName, value);
    reg.CloseKey();
  });
  // One notice after the last row covers them all.
  NotifyShell();
}

void UnregisterFileAssociations(bool isDeveloper) {
  // In the table a key stands before its subkeys, so going backwards removes the subkeys first.
  // Only keys are used, so no placeholder is expanded and InitAssociationPaths is not needed.
  ForEachRow(isDeveloper, true, [&](int, const TRegAssoc& row) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    // Several rows can share a key, such as a class's default value and its EditFlags; the later
    // visits find it gone.
    if (reg.KeyExists(row.Key)) reg.DeleteKey(row.Key);
  });
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.KeyExists(regnames::SRegKey_UninstallProduct))
      reg.DeleteKey(regnames::SRegKey_UninstallProduct);
  }
  NotifyShell();
}

void CreateProductUninstallEntry() {
  const std::string program =
      InstallDirOverride().empty() ? ParamStr(0) : InstallDirOverride() + SProgramName;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.OpenKey(regnames::SRegKey_UninstallProduct, true);
  // Only the path is quoted, so the switch remains a separate argument: "C:\My Apps\ztshell.exe"
  // -pru.
  reg.WriteString(regnames::SRegValue_UninstallString,
                  CommandPath(GetShortPathName(program)) + " -pru");
  reg.WriteString(regnames::SRegValue_DisplayName, SProductDisplayName);
}

void FixDeveloperUninstallEntry() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Passing false leaves a missing key missing: without an uninstall entry for the developer
  // product nothing is written.
  if (reg.OpenKey(regnames::SRegKey_UninstallDeveloper, false))
    reg.WriteString(regnames::SRegValue_DisplayName, SDeveloperDisplayName);
}

}  // namespace zt
