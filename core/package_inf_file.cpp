#include "core/package_inf_file.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/rtl.h"
#include "platform/utf.h"

namespace zt {
namespace {

const char* const kButtonTypeNames[] = {"install", "cancel", "about", "custom"};
constexpr uint8_t kButtonCustom = 3;

bool IsLeadingBlank(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

void DeleteLeadingBlanks(std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsLeadingBlank(text[i]))
    ++i;
  text.erase(0, i);
}

// A listed file of that name; an empty name names none.
TPackageSubFile* ListedFile(const TPackage* package, const std::string& name) {
  return name.empty() ? nullptr : package->Files().FromFileName(name);
}

// There is no escape for a double quote inside a quoted field, so it becomes a single one; a
// line break would end the line, so it becomes a blank.
std::string QuotedField(const std::string& value) {
  std::string field = value;
  for (char& c : field) {
    if (c == '"') c = '\'';
    if (c == '\r' || c == '\n') c = ' ';
  }
  return field;
}

// A line of a quoted list: each field in double quotes, the fields parted by commas, then
// `tail`. The reader gets at most kMaxPackageValueLength characters of a value, and a cut
// inside a quoted field would make the line unreadable, so a longer line is made to fit: of
// the fields that `mayCut` names, the longest gives way first. False when even that is not
// enough.
bool QuotedList(std::vector<std::string> fields, std::vector<size_t> mayCut,
                const std::string& tail, std::string& value) {
  size_t length = Utf8CharCount(tail) + fields.size() * 3 - 1;
  std::vector<size_t> chars;
  for (std::string& field : fields) {
    field = QuotedField(field);
    chars.push_back(Utf8CharCount(field));
    length += chars.back();
  }
  std::stable_sort(mayCut.begin(), mayCut.end(),
                   [&](size_t a, size_t b) { return chars[a] > chars[b]; });
  for (size_t i : mayCut) {
    if (length <= kMaxPackageValueLength) break;
    size_t over = length - kMaxPackageValueLength;
    size_t keep = chars[i] > over ? chars[i] - over : 0;
    fields[i].resize(Utf8PrefixBytes(fields[i], keep));
    length -= chars[i] - keep;
    chars[i] = keep;
  }
  if (length > kMaxPackageValueLength) return false;
  value.clear();
  for (size_t i = 0; i < fields.size(); ++i)
    value += (i ? ",\"" : "\"") + fields[i] + "\"";
  value += tail;
  return true;
}

}  // namespace

std::string CommaToken(std::string& Text) {
  DeleteLeadingBlanks(Text);
  if (Text.empty()) return "";
  std::string token;
  if (Text[0] == '"') {
    size_t close = Text.find('"', 1);
    if (close == std::string::npos)
      throw Exception("CommaToken: Unmatched opening quote in input text");
    token = Trim(std::string_view(Text).substr(1, close - 1));
    Text.erase(0, close + 1);
    if (!Text.empty()) {
      if (Text[0] != ',')
        throw Exception("CommaToken: Expected but did not find comma or EOL after closing quote");
      Text.erase(0, 1);
    }
  } else {
    size_t comma = Text.find(',');
    token = Trim(std::string_view(Text).substr(0, comma));
    Text.erase(0, comma == std::string::npos ? comma : comma + 1);
  }
  DeleteLeadingBlanks(Text);
  return token;
}

// --- the writer

void TPackageIniWriter::WriteString(const std::string& Section, const std::string& Ident,
                                    const std::string& Value) {
  if (!document_.SetValue(Section, Ident, Value)) Fail();
}

void TPackageIniWriter::WriteInteger(const std::string& Section, const std::string& Ident,
                                     int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

void TPackageIniWriter::WriteBool(const std::string& Section, const std::string& Ident,
                                  bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TPackageIniWriter::UpdateFile() const {
  if (!WriteFileAtomic(fileName_, document_.Text())) Fail();
}

void TPackageIniWriter::Fail() const {
  throw EPackageInfo(Format("Unable to write to %s", {fileName_}));
}

// --- the package

void TPackage::LoadIni() {
  TIniFile ini(FileName);
  if (ini.ValueExists("Package", "Version")) {
    // The files come before the options, which look theirs up by name; so the version is
    // tested last.
    startMenu_->LoadIni(ini);
    info_->LoadIni(ini);
    files_->LoadIni(ini);
    options_->LoadIni(ini);
  } else {
    LoadLegacyIni(ini);
  }
}

void TPackage::SaveIni() {
  // The whole file is built first and replaces the old one in one step, which also drops what
  // the model does not hold (such as [Uninstall]).
  TPackageIniWriter ini(FileName);
  options_->SaveIni(ini);
  startMenu_->SaveIni(ini);
  info_->SaveIni(ini);
  files_->SaveIni(ini);
  ini.UpdateFile();
}

// --- [Package] and the buttons

void TPackageOptions::LoadIni(const TIniFile& Ini) {
  SetFileVersion(Ini.ReadString("Package", "Version", ""));
  SetExecuteProgram(Ini.ReadString("Package", "ExecuteProgram", ""));
  SetReadmeFile(ListedFile(package_, Ini.ReadString("Package", "ReadMeFile", "")));
  SetGraphicFile(ListedFile(package_, Ini.ReadString("Package", "GraphicFile", "")));
  buttons_->LoadIni(Ini);
}

void TPackageOptions::SaveIni(TPackageIniWriter& Ini) const {
  Ini.WriteString("Package", "Version", fileVersion_);
  Ini.WriteString("Package", "ExecuteProgram", executeProgram_);
  if (readmeFile_) Ini.WriteString("Package", "ReadMeFile", readmeFile_->GetRelativeFileName());
  if (graphicFile_) Ini.WriteString("Package", "GraphicFile", graphicFile_->GetRelativeFileName());
  buttons_->SaveIni(Ini);
}

void TPackageImageButtonList::LoadIni(const TIniFile& Ini) {
  Clear();
  int32_t count = std::min(Ini.ReadInteger("Buttons", "Count", 0), kMaxPackageButtons);
  for (int32_t i = 0; i < count; ++i) {
    std::string section = "Button-" + IntToStr(i);
    std::string typeName = LowerCase(Ini.ReadString(section, "ButtonType", ""));
    uint8_t type = kButtonCustom;
    for (uint8_t t = 0; t < kButtonCustom; ++t)
      if (typeName == kButtonTypeNames[t]) type = t;
    // One button of each standard type: a later section of that type overwrites the first.
    TPackageImageButton* button = nullptr;
    if (type != kButtonCustom)
      for (const auto& existing : *this)
        if (existing->ButtonType() == type) {
          button = existing.get();
          break;
        }
    if (!button) {
      auto added = std::make_unique<TPackageImageButton>(Package());
      added->SetButtonType(type);
      button = Add(std::move(added));
    }
    button->Caption = Ini.ReadString(section, "Caption", "");
    button->URL = Ini.ReadString(section, "URL", "");
    button->Left = Ini.ReadInteger(section, "Left", 0);
    button->Top = Ini.ReadInteger(section, "Top", 0);
    button->SetStandardImage(ListedFile(Package(), Ini.ReadString(section, "StandardImage", "")));
    button->SetHoverImage(ListedFile(Package(), Ini.ReadString(section, "HoverImage", "")));
    button->SetDownImage(ListedFile(Package(), Ini.ReadString(section, "DownImage", "")));
  }
  AddDefaultButtons();
}

void TPackageImageButtonList::SaveIni(TPackageIniWriter& Ini) const {
  Ini.WriteInteger("Buttons", "Count", Count());
  for (int i = 0; i < Count(); ++i) {
    const TPackageImageButton& button = *GetItem(i);
    std::string section = "Button-" + IntToStr(i);
    Ini.WriteString(section, "ButtonType",
                    kButtonTypeNames[std::min(button.ButtonType(), kButtonCustom)]);
    Ini.WriteString(section, "Caption", button.Caption);
    Ini.WriteString(section, "URL", button.URL);
    Ini.WriteInteger(section, "Left", button.Left);
    Ini.WriteInteger(section, "Top", button.Top);
    if (button.StandardImage())
      Ini.WriteString(section, "StandardImage", button.StandardImage()->GetRelativeFileName());
    if (button.HoverImage())
      Ini.WriteString(section, "HoverImage", button.HoverImage()->GetRelativeFileName());
    if (button.DownImage())
      Ini.WriteString(section, "DownImage", button.DownImage()->GetRelativeFileName());
  }
}

// --- [StartMenu] and [StartMenuEntries]

void TPackageStartMenu::LoadIni(const TIniFile& Ini) {
  Path = Ini.ReadString("StartMenu", "Path", "");
  Create = Ini.ReadBool("StartMenu", "Create", false);
  AddUninstallEntry = Ini.ReadBool("StartMenu", "AddUninstallEntry", false);
  entries_->LoadIni(Ini);
}

void TPackageStartMenu::SaveIni(TPackageIniWriter& Ini) const {
  Ini.WriteString("StartMenu", "Path", Path);
  Ini.WriteBool("StartMenu", "Create", Create);
  Ini.WriteBool("StartMenu", "AddUninstallEntry", AddUninstallEntry);
  entries_->SaveIni(Ini);
}

void TPackageStartMenuEntryList::LoadIni(const TIniFile& Ini) {
  TStringList keys;
  Ini.ReadSection("StartMenuEntries", keys);
  for (const std::string& key : keys) {
    // The profile functions took off the outer pair of quotes; put it back.
    std::string text = "\"" + Ini.ReadString("StartMenuEntries", key, "") + "\"";
    auto entry = std::make_unique<TPackageStartMenuEntry>(Package());
    entry->Name = key;
    entry->Prog = CommaToken(text);
    entry->Params = CommaToken(text);
    Add(std::move(entry));
  }
}

void TPackageStartMenuEntryList::SaveIni(TPackageIniWriter& Ini) const {
  for (const auto& entry : *this) {
    std::string value;
    // A name that cannot stand as a key (a 5.0 shortcut without a caption, a caption with
    // "=") is left out, rather than the whole description.
    if (!IniDocument::CanBeKey(entry->Name)) continue;
    if (!QuotedList({entry->Prog, entry->Params}, {0, 1}, "", value)) Ini.Fail();
    Ini.WriteString("StartMenuEntries", entry->Name, value);
  }
}

// --- [Info]

void TPackageInfoEntryList::LoadIni(const TIniFile& Ini) {
  TStringList keys;
  Ini.ReadSection("Info", keys);
  for (const std::string& key : keys) {
    std::string text = "\"" + Ini.ReadString("Info", key, "") + "\"";
    auto entry = std::make_unique<TPackageInfoEntry>(Package());
    entry->SetDescription(CommaToken(text));
    entry->SetURL(CommaToken(text));
    entry->SetName(key);
    Add(std::move(entry));
  }
}

void TPackageInfoEntryList::SaveIni(TPackageIniWriter& Ini) const {
  for (const auto& entry : *this) {
    std::string value;
    if (!IniDocument::CanBeKey(entry->Name())) continue;  // as for the Start menu entries
    if (!QuotedList({entry->Description(), entry->URL()}, {0, 1}, "", value)) Ini.Fail();
    Ini.WriteString("Info", entry->Name(), value);
  }
}

// --- [Files]

void TPackageSubFileList::LoadIni(const TIniFile& Ini) {
  TStringList keys;
  Ini.ReadSection("Files", keys);
  for (const std::string& key : keys) {
    // The line ends with the unquoted copy location, so the profile functions left its
    // quotes alone.
    std::string text = Ini.ReadString("Files", key, "");
    std::string description = CommaToken(text);
    std::string fileName = CommaToken(text);
    uint8_t copyLocation = static_cast<uint8_t>(StrToIntDef(CommaToken(text), 0) & 0xFF);
    auto file = std::make_unique<TPackageSubFile>(Package());
    file->SetFileName(fileName);
    file->SetDescription(description);
    file->CopyLocation = copyLocation;
    Add(std::move(file));
  }
}

void TPackageSubFileList::SaveIni(TPackageIniWriter& Ini) const {
  for (int i = 0; i < Count(); ++i) {
    const TPackageSubFile& file = *GetItem(i);
    // Only the description may give way: a shortened name would name another file.
    std::string value;
    if (!QuotedList({file.Description(), file.FileName()}, {0}, "," + IntToStr(file.CopyLocation),
                    value))
      Ini.Fail();
    Ini.WriteString("Files", IntToStr(i), value);
  }
}

}  // namespace zt
