/*
 * Keeps a package in memory: one TPackage owns the files, the options with their image buttons,
 * the Start menu entries and the info entries. Options and buttons point at files they do not own,
 * so these pointers are set through SetReference, which leaves a handler with the file to clear
 * the pointer when the file is destroyed. Copying goes part by part through Assign, and each file
 * reference is looked up again by name, because a file of another package is refused. Files are
 * therefore copied and destroyed before the parts that refer to them.
 */
#include "core/package_info.h"

#include <algorithm>
#include <optional>

#include "platform/bitmap_header.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/rtl.h"

namespace zt {
namespace {

constexpr uint8_t kButtonInstall = 0;
constexpr uint8_t kButtonCancel = 1;
constexpr uint8_t kButtonAbout = 2;

// The size of a button whose picture cannot be had.
constexpr int32_t kDefaultButtonWidth = 64;
constexpr int32_t kDefaultButtonHeight = 24;

// The drive of a Windows path: "C:", "\\server\share" or '' for a name without one.
std::string ExtractFileDrive(const std::string& name) {
  if (name.size() >= 2 && name[1] == ':') return name.substr(0, 2);
  // A share counts as the drive: "\\srv\data\a.txt" gives "\\srv\data", and a name that ends at
  // the server or the share comes back whole.
  if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') {
    size_t server = name.find('\\', 2);
    if (server == std::string::npos) return name;
    size_t share = name.find('\\', server + 1);
    return share == std::string::npos ? name : name.substr(0, share);
  }
  return "";
}

// The folders of a folder path, empty parts left out.
std::vector<std::string> SplitFolders(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // After the last part end is the size, so start passes it and the loop stops; "\a\\b\" gives "a"
  // and "b".
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The folders of a file name's path after its drive.
std::vector<std::string> FoldersOf(const std::string& name) {
  std::string path = ExtractFilePath(name);
  // The drive can be longer than the path: for "\\srv\data" it has 10 characters, but the path
  // "\\srv\" only 6, and substr would throw without the limit.
  return SplitFolders(path.substr(std::min(ExtractFileDrive(name).size(), path.size())));
}

// A reference field's setter: a file of another package is refused before anything changes;
// otherwise the old file forgets this holder and the new one learns of it.
void SetReference(TPackageSubFile*& field, TPackageSubFile* file, TPackage* holderPackage,
                  const TPackageNotifyEvent& handler, const char* message) {
  if (file && file->Package() != holderPackage)
    throw EPackageInfo(Format(message, {file->FileName()}));
  // Setting the file already held takes the handler off and puts it back, so it stays registered
  // once.
  if (field) field->RemoveNotifyObject(handler);
  field = file;
  if (file) file->AddNotifyObject(handler);
}

// Finds this package's counterpart of another package's file; null when there was no file or this
// package has none of that name, which leaves the reference empty.
TPackageSubFile* SameFileIn(const TPackage* package, const TPackageSubFile* source) {
  return source ? package->Files().FromFileName(source->FileName()) : nullptr;
}

}  // namespace

// --- notices

TPackageBaseObject::~TPackageBaseObject() {
  // The derived part is already gone here, so a handler may compare the pointer it gets but must
  // not use it as a file or button.
  Notify(PACKAGE_NOTIFY_DESTROY);
}

void TPackageBaseObject::AddNotifyObject(const TPackageNotifyEvent& Event) {
  RemoveNotifyObject(Event);
  notifyObjects_.push_back(
      std::unique_ptr<TPackageNotifyEventWrapper>(new TPackageNotifyEventWrapper{Event}));
}

void TPackageBaseObject::RemoveNotifyObject(const TPackageNotifyEvent& Event) {
  for (auto it = notifyObjects_.begin(); it != notifyObjects_.end(); ++it)
    if ((*it)->Event == Event) {
      notifyObjects_.erase(it);
      return;
    }
}

void TPackageBaseObject::Notify(uint8_t Kind) {
  // By index, on a copy of each event: a handler may change the list.
  for (size_t i = 0; i < notifyObjects_.size(); ++i) {
    TPackageNotifyEvent event = notifyObjects_[i]->Event;
    bool allow = true;
    if (event.Code) event.Code(event.Object, this, Kind, allow);
  }
}

// --- files

void TPackageSubFile::SetFileName(const std::string& Value) {
  fileName_ = Value;
  fileType_ = GetFileTypeFromFileName(Value);
}

// Drops the leading folders both names share and climbs out of the rest: from "C:\p\a\ztp.inf",
// the file "C:\p\b\x.txt" becomes "..\b\x.txt". Whole folders are compared, without regard to
// case. A file on another drive cannot be reached this way and keeps its full name.
std::string TPackageSubFile::GetRelativeFileName() const {
  const std::string& base = package_->FileName;
  if (!SameText(ExtractFileDrive(base), ExtractFileDrive(fileName_))) return fileName_;
  std::vector<std::string> baseFolders = FoldersOf(base);
  std::vector<std::string> nameFolders = FoldersOf(fileName_);
  size_t same = 0;
  while (same < baseFolders.size() && same < nameFolders.size() &&
         SameText(baseFolders[same], nameFolders[same]))
    ++same;
  std::string result;
  for (size_t i = same; i < baseFolders.size(); ++i)
    result += "..\\";
  for (size_t i = same; i < nameFolders.size(); ++i)
    result += nameFolders[i] + "\\";
  return result + ExtractFileName(fileName_);
}

void TPackageSubFile::Assign(const TPackageSubFile& Source) {
  CopyLocation = Source.CopyLocation;
  description_ = Source.description_;
  fileName_ = Source.fileName_;
  fileType_ = Source.fileType_;
}

void TPackageSubFileList::Assign(const TPackageSubFileList& Source) {
  // Clear would otherwise empty the source before it is copied.
  if (&Source == this) return;
  Clear();
  for (const auto& source : Source) {
    auto file = std::make_unique<TPackageSubFile>(Package());
    file->Assign(*source);
    Add(std::move(file));
  }
}

// The first match wins, so a later file whose name differs only in case is not reachable by name.
TPackageSubFile* TPackageSubFileList::FromFileName(const std::string& Name) const {
  for (const auto& file : *this)
    if (SameText(file->FileName(), Name)) return file.get();
  return nullptr;
}

// --- image buttons

TPackageImageButton::~TPackageImageButton() {
  // Takes the handlers off the files, which may outlive this button and would otherwise call into
  // freed memory.
  SetStandardImage(nullptr);
  SetDownImage(nullptr);
  SetHoverImage(nullptr);
}

// A standard type also replaces Caption, so a caption of one's own has to be set afterwards; a
// custom type leaves it alone.
void TPackageImageButton::SetButtonType(uint8_t Value) {
  buttonType_ = Value;
  switch (Value) {
    case kButtonInstall:
      Caption = "&Install";
      break;
    case kButtonCancel:
      Caption = "Cancel";
      break;
    case kButtonAbout:
      Caption = "&About...";
      break;
    default:
      break;
  }
}

template <TPackageSubFile* TPackageImageButton::*Field>
void TPackageImageButton::SetImage(TPackageSubFile* File) {
  // Forget<Field> is a separate function for each field, so a file used for two pictures of one
  // button carries two handlers, and dropping one picture keeps the other's.
  SetReference(this->*Field, File, package_, {&Forget<Field>, this},
               "The file '%s' referred to is not part of the package.");
}

void TPackageImageButton::SetHoverImage(TPackageSubFile* File) {
  SetImage<&TPackageImageButton::hoverImage_>(File);
}

void TPackageImageButton::SetDownImage(TPackageSubFile* File) {
  SetImage<&TPackageImageButton::downImage_>(File);
}

void TPackageImageButton::SetStandardImage(TPackageSubFile* File) {
  SetImage<&TPackageImageButton::standardImage_>(File);
  UpdateSize();
}

void TPackageImageButton::UpdateSize() {
  // The defaults go in first so that no early return leaves the size of an earlier picture.
  Width = kDefaultButtonWidth;
  Height = kDefaultButtonHeight;
  // Only the header is looked at; the picture itself is the installer's business.
  if (!standardImage_ || !FileExists(standardImage_->FileName())) return;
  std::optional<BitmapInfo> info = ReadBitmapHeaderFromFile(standardImage_->FileName());
  if (!info) return;
  Width = info->width;
  Height = info->height;
}

void TPackageImageButton::Assign(const TPackageImageButton& Source) {
  buttonType_ = Source.buttonType_;
  Caption = Source.Caption;
  URL = Source.URL;
  Left = Source.Left;
  Top = Source.Top;
  Width = Source.Width;
  Height = Source.Height;
  // This measures again through UpdateSize, so the size comes from this package's file, or is 64
  // by 24 without one, and replaces the size copied above.
  SetStandardImage(SameFileIn(package_, Source.standardImage_));
  SetHoverImage(SameFileIn(package_, Source.hoverImage_));
  SetDownImage(SameFileIn(package_, Source.downImage_));
}

TPackageImageButtonList::TPackageImageButtonList(TPackage* Package) : TPackageObjectList(Package) {
  AddDefaultButtons();
}

void TPackageImageButtonList::AddDefaultButtons() {
  // Only missing standard types are appended, so a list holding just Cancel becomes Cancel,
  // Install, About. Types of 3 and above are skipped, as they would index past the array.
  bool found[3] = {false, false, false};
  for (const auto& button : *this)
    if (button->ButtonType() < 3) found[button->ButtonType()] = true;
  for (uint8_t type : {kButtonInstall, kButtonCancel, kButtonAbout}) {
    if (found[type]) continue;
    auto button = std::make_unique<TPackageImageButton>(Package());
    button->SetButtonType(type);
    Add(std::move(button));
  }
}

void TPackageImageButtonList::Assign(const TPackageImageButtonList& Source) {
  if (&Source == this) return;
  // Also removes the buttons the constructor added, which would otherwise stand beside the copies.
  Clear();
  for (const auto& source : Source) {
    auto button = std::make_unique<TPackageImageButton>(Package());
    button->Assign(*source);
    Add(std::move(button));
  }
}

// --- options

TPackageOptions::TPackageOptions(TPackage* Package)
    : package_(Package), buttons_(std::make_unique<TPackageImageButtonList>(Package)) {}

TPackageOptions::~TPackageOptions() {
  SetReadmeFile(nullptr);
  SetGraphicFile(nullptr);
  buttons_.reset();
}

void TPackageOptions::SetFileVersion(const std::string& Value) {
  // The text must match exactly, and the test comes first so that a refused version leaves the old
  // one in place.
  if (Value != "6.0")
    throw EPackageInfo(Format(
        "The package file is version %s.  This version can only read version 6.0 files.", {Value}));
  fileVersion_ = Value;
}

template <TPackageSubFile* TPackageOptions::*Field>
void TPackageOptions::SetFile(TPackageSubFile* File, const char* Message) {
  SetReference(this->*Field, File, package_, {&Forget<Field>, this}, Message);
}

void TPackageOptions::SetReadmeFile(TPackageSubFile* File) {
  SetFile<&TPackageOptions::readmeFile_>(
      File, "The readme file '%s' referred to is not part of the package.");
}

void TPackageOptions::SetGraphicFile(TPackageSubFile* File) {
  SetFile<&TPackageOptions::graphicFile_>(
      File, "The graphic file '%s' referred to is not part of the package.");
}

void TPackageOptions::Assign(const TPackageOptions& Source) {
  if (&Source == this) return;
  // Copied without the test in SetFileVersion, so the source's version is taken over whatever it
  // is.
  fileVersion_ = Source.fileVersion_;
  executeProgram_ = Source.executeProgram_;
  SetReadmeFile(SameFileIn(package_, Source.readmeFile_));
  SetGraphicFile(SameFileIn(package_, Source.graphicFile_));
  buttons_->Assign(*Source.buttons_);
}

// --- info

void TPackageInfoEntry::SetName(const std::string& Value) {
  // The position in this list is the info type, so the order matters: "Website" gives 4, and a
  // name not listed gives 5.
  static const char* const kNames[] = {"name", "version", "copyright", "author", "website"};
  name_ = Value;
  infoType_ = 5;
  for (uint8_t i = 0; i < 5; ++i)
    if (SameText(Value, kNames[i])) infoType_ = i;
}

void TPackageInfoEntry::Assign(const TPackageInfoEntry& Source) {
  description_ = Source.description_;
  name_ = Source.name_;
  url_ = Source.url_;
  infoType_ = Source.infoType_;
}

int TPackageInfoEntryList::IndexOfName(const std::string& Name) const {
  // Searching from the end makes the last of several entries with the same name the one that is
  // read and changed.
  for (int i = Count() - 1; i >= 0; --i)
    if (SameText(GetItem(i)->Name(), Name)) return i;
  return -1;
}

std::string TPackageInfoEntryList::Desc(const std::string& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? "" : GetItem(i)->Description();
}

namespace {

// Appends an entry when the name is new, so SetDesc and then SetURL with one name fill the same
// entry. The list owns what is returned.
TPackageInfoEntry& EntryNamed(TPackageInfoEntryList& list, const std::string& name) {
  int i = list.IndexOfName(name);
  if (i >= 0) return *list.GetItem(i);
  auto entry = std::make_unique<TPackageInfoEntry>(list.Package());
  entry->SetName(name);
  return *list.Add(std::move(entry));
}

}  // namespace

void TPackageInfoEntryList::SetDesc(const std::string& Name, const std::string& Value) {
  EntryNamed(*this, Name).SetDescription(Value);
}

void TPackageInfoEntryList::SetURL(const std::string& Name, const std::string& Value) {
  EntryNamed(*this, Name).SetURL(Value);
}

void TPackageInfoEntryList::Assign(const TPackageInfoEntryList& Source) {
  if (&Source == this) return;
  Clear();
  for (const auto& source : Source) {
    auto entry = std::make_unique<TPackageInfoEntry>(Package());
    entry->Assign(*source);
    Add(std::move(entry));
  }
}

// --- Start menu

void TPackageStartMenuEntry::Assign(const TPackageStartMenuEntry& Source) {
  Name = Source.Name;
  Prog = Source.Prog;
  Params = Source.Params;
}

void TPackageStartMenuEntryList::Assign(const TPackageStartMenuEntryList& Source) {
  if (&Source == this) return;
  Clear();
  for (const auto& source : Source) {
    // The copy belongs to this list's package; the entry's Assign takes over only the texts.
    auto entry = std::make_unique<TPackageStartMenuEntry>(Package());
    entry->Assign(*source);
    Add(std::move(entry));
  }
}

TPackageStartMenu::TPackageStartMenu(TPackage* Package)
    : package_(Package), entries_(std::make_unique<TPackageStartMenuEntryList>(Package)) {}

void TPackageStartMenu::Assign(const TPackageStartMenu& Source) {
  if (&Source == this) return;
  Path = Source.Path;
  Create = Source.Create;
  AddUninstallEntry = Source.AddUninstallEntry;
  entries_->Assign(*Source.entries_);
}

// --- the package

TPackage::TPackage()
    : files_(std::make_unique<TPackageSubFileList>(this)),
      options_(std::make_unique<TPackageOptions>(this)),
      startMenu_(std::make_unique<TPackageStartMenu>(this)),
      info_(std::make_unique<TPackageInfoEntryList>(this)) {}

TPackage::~TPackage() {
  // The files go first: their notices clear the references the options and buttons hold.
  files_.reset();
  // The references are null by now, so the destructors of the options and buttons do not touch
  // destroyed files.
  options_.reset();
  startMenu_.reset();
  info_.reset();
}

void TPackage::Assign(const TPackage& Source) {
  if (&Source == this) return;
  FileName = Source.FileName;
  // Clearing the old files empties the references to them, and the new files must be present when
  // the options look theirs up by name. In the other order those references would point to old
  // files and be lost here.
  files_->Assign(*Source.files_);
  options_->Assign(*Source.options_);
  startMenu_->Assign(*Source.startMenu_);
  info_->Assign(*Source.info_);
}

}  // namespace zt
