#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/file_types.h"
#include "platform/exception.h"

namespace zt {

class TIniFile;
class TPackage;
class TPackageBaseObject;
class TPackageIniWriter;

// The package description model: what "ztp.inf" says about a package. The package owns four
// parts, the parts own their lists, the lists own their items. The options and the image
// buttons also refer to files of the package's own file list; every file tells its holders
// when it is destroyed, so no reference outlives the file it names.
//
// Fields that the system sets through a setter with an effect of its own are private, read by
// a method of the field's name and written by Set<Field>; plain fields are public members.

ZT_DECLARE_EXCEPTION(EPackageInfo, Exception);

// The kind a file's notice carries: the file is being destroyed. It is the only kind sent.
inline constexpr uint8_t PACKAGE_NOTIFY_DESTROY = 1;

// A handler of a file's notices: a function and the object it works on. Two events are the
// same registration when both parts are equal.
struct TPackageNotifyEvent {
  using Handler = void (*)(void* Object, TPackageBaseObject* Sender, uint8_t Kind, bool& Allow);
  Handler Code = nullptr;
  void* Object = nullptr;

  bool operator==(const TPackageNotifyEvent&) const = default;
};

struct TPackageNotifyEventWrapper {
  TPackageNotifyEvent Event;
};

// Something others may refer to: it keeps the handlers to call, in registration order.
class TPackageBaseObject {
 public:
  TPackageBaseObject() = default;
  // Sends PACKAGE_NOTIFY_DESTROY to every handler first.
  virtual ~TPackageBaseObject();
  TPackageBaseObject(const TPackageBaseObject&) = delete;
  TPackageBaseObject& operator=(const TPackageBaseObject&) = delete;

  // An equal registration is removed first, so none is ever present twice.
  void AddNotifyObject(const TPackageNotifyEvent& Event);
  // Removes the first equal registration; nothing when there is none.
  void RemoveNotifyObject(const TPackageNotifyEvent& Event);
  void Notify(uint8_t Kind);
  const std::vector<std::unique_ptr<TPackageNotifyEventWrapper>>& NotifyObjects() const {
    return notifyObjects_;
  }

 private:
  std::vector<std::unique_ptr<TPackageNotifyEventWrapper>> notifyObjects_;
};

// An owning list of the parts of one package: items are freed when deleted, when the list is
// cleared and when the list goes.
template <class T>
class TPackageObjectList {
 public:
  explicit TPackageObjectList(TPackage* Package) : package_(Package) {}
  virtual ~TPackageObjectList() { Clear(); }
  TPackageObjectList(const TPackageObjectList&) = delete;
  TPackageObjectList& operator=(const TPackageObjectList&) = delete;

  TPackage* Package() const { return package_; }
  int Count() const { return static_cast<int>(items_.size()); }
  T* GetItem(int Index) const { return items_.at(static_cast<size_t>(Index)).get(); }
  T* operator[](int Index) const { return GetItem(Index); }
  // Appends and returns the item.
  T* Add(std::unique_ptr<T> Item) {
    items_.push_back(std::move(Item));
    return items_.back().get();
  }
  void Delete(int Index) {
    // Taken out before it is freed, so that its notices see the list without it.
    std::unique_ptr<T> item = std::move(items_.at(static_cast<size_t>(Index)));
    items_.erase(items_.begin() + Index);
  }
  void Clear() {
    std::vector<std::unique_ptr<T>> old = std::move(items_);
    items_.clear();
    for (auto& item : old)
      item.reset();
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  TPackage* package_;
  std::vector<std::unique_ptr<T>> items_;
};

// A file of the package.
class TPackageSubFile : public TPackageBaseObject {
 public:
  explicit TPackageSubFile(TPackage* Package) : package_(Package) {}

  TPackage* Package() const { return package_; }
  // Where product setup puts the file: 1 = the program folder; other values are kept as read.
  uint8_t CopyLocation = 0;

  const std::string& Description() const { return description_; }
  void SetDescription(const std::string& Value) { description_ = Value; }
  // As listed: normally a bare name relative to the folder of the description file.
  const std::string& FileName() const { return fileName_; }
  // Also sets FileType from the extension.
  void SetFileName(const std::string& Value);
  TZTFileType FileType() const { return fileType_; }
  void SetFileType(TZTFileType Value) { fileType_ = Value; }

  // FileName relative to the folder of the package's FileName.
  std::string GetRelativeFileName() const;
  virtual void Assign(const TPackageSubFile& Source);

 private:
  TPackage* package_;
  std::string description_;
  std::string fileName_;
  TZTFileType fileType_ = ftZentypSource;
};

class TPackageSubFileList : public TPackageObjectList<TPackageSubFile> {
 public:
  using TPackageObjectList::TPackageObjectList;
  virtual void Assign(const TPackageSubFileList& Source);
  // The first file whose name equals Name without regard to ASCII case; null when none.
  TPackageSubFile* FromFileName(const std::string& Name) const;
  void LoadIni(const TIniFile& Ini);
  void SaveIni(TPackageIniWriter& Ini) const;
};

// A button of the installer's picture. Width and Height come from the standard image.
class TPackageImageButton {
 public:
  explicit TPackageImageButton(TPackage* Package) : package_(Package) {}
  ~TPackageImageButton();
  TPackageImageButton(const TPackageImageButton&) = delete;
  TPackageImageButton& operator=(const TPackageImageButton&) = delete;

  TPackage* Package() const { return package_; }
  std::string URL;
  std::string Caption;
  int32_t Height = 0;
  int32_t Left = 0;
  int32_t Width = 0;
  int32_t Top = 0;

  // 0 install, 1 cancel, 2 about, 3 custom.
  uint8_t ButtonType() const { return buttonType_; }
  // Gives the install, cancel and about buttons their default caption; a custom one keeps its.
  void SetButtonType(uint8_t Value);

  TPackageSubFile* HoverImage() const { return hoverImage_; }
  TPackageSubFile* DownImage() const { return downImage_; }
  TPackageSubFile* StandardImage() const { return standardImage_; }
  // Each raises EPackageInfo for a file of another package and then changes nothing.
  void SetHoverImage(TPackageSubFile* File);
  void SetDownImage(TPackageSubFile* File);
  // Also measures the button (UpdateSize).
  void SetStandardImage(TPackageSubFile* File);
  // The size of the standard image's bitmap; 64 x 24 without a readable one.
  void UpdateSize();

  // Images are looked up by name among the files of the own package.
  void Assign(const TPackageImageButton& Source);

 private:
  template <TPackageSubFile* TPackageImageButton::*Field>
  static void Forget(void* Object, TPackageBaseObject*, uint8_t, bool&) {
    static_cast<TPackageImageButton*>(Object)->*Field = nullptr;
  }
  template <TPackageSubFile* TPackageImageButton::*Field>
  void SetImage(TPackageSubFile* File);

  TPackage* package_;
  uint8_t buttonType_ = 0;
  TPackageSubFile* hoverImage_ = nullptr;
  TPackageSubFile* downImage_ = nullptr;
  TPackageSubFile* standardImage_ = nullptr;
};

class TPackageImageButtonList : public TPackageObjectList<TPackageImageButton> {
 public:
  // Holds the three default buttons from the start.
  explicit TPackageImageButtonList(TPackage* Package);
  // Appends, in the order install, cancel, about, each of them that is missing.
  void AddDefaultButtons();
  // A copy of every source button; no default button is added.
  virtual void Assign(const TPackageImageButtonList& Source);
  void LoadIni(const TIniFile& Ini);
  void SaveIni(TPackageIniWriter& Ini) const;
};

// The [Package] part and the image buttons.
class TPackageOptions {
 public:
  explicit TPackageOptions(TPackage* Package);
  virtual ~TPackageOptions();
  TPackageOptions(const TPackageOptions&) = delete;
  TPackageOptions& operator=(const TPackageOptions&) = delete;

  TPackage* Package() const { return package_; }
  const std::string& FileVersion() const { return fileVersion_; }
  // Only "6.0" is accepted; anything else raises EPackageInfo.
  void SetFileVersion(const std::string& Value);
  const std::string& ExecuteProgram() const { return executeProgram_; }
  void SetExecuteProgram(const std::string& Value) { executeProgram_ = Value; }
  TPackageSubFile* ReadmeFile() const { return readmeFile_; }
  TPackageSubFile* GraphicFile() const { return graphicFile_; }
  // Each raises EPackageInfo for a file of another package and then changes nothing.
  void SetReadmeFile(TPackageSubFile* File);
  void SetGraphicFile(TPackageSubFile* File);
  TPackageImageButtonList& Buttons() const { return *buttons_; }

  // The readme and the graphic are looked up by name among the files of the own package.
  virtual void Assign(const TPackageOptions& Source);
  virtual void LoadIni(const TIniFile& Ini);
  virtual void SaveIni(TPackageIniWriter& Ini) const;

 private:
  template <TPackageSubFile* TPackageOptions::*Field>
  static void Forget(void* Object, TPackageBaseObject*, uint8_t, bool&) {
    static_cast<TPackageOptions*>(Object)->*Field = nullptr;
  }
  template <TPackageSubFile* TPackageOptions::*Field>
  void SetFile(TPackageSubFile* File, const char* Message);

  TPackage* package_;
  std::string fileVersion_ = "6.0";
  std::string executeProgram_;
  TPackageSubFile* readmeFile_ = nullptr;
  TPackageSubFile* graphicFile_ = nullptr;
  std::unique_ptr<TPackageImageButtonList> buttons_;
};

// One line of [Info]: name, version, copyright, author, website or a free entry.
class TPackageInfoEntry {
 public:
  explicit TPackageInfoEntry(TPackage* Package) : package_(Package) {}
  virtual ~TPackageInfoEntry() = default;

  TPackage* Package() const { return package_; }
  const std::string& URL() const { return url_; }
  void SetURL(const std::string& Value) { url_ = Value; }
  const std::string& Description() const { return description_; }
  void SetDescription(const std::string& Value) { description_ = Value; }
  const std::string& Name() const { return name_; }
  // Also sets InfoType.
  void SetName(const std::string& Value);
  // 0 name, 1 version, 2 copyright, 3 author, 4 website, 5 any other name.
  uint8_t InfoType() const { return infoType_; }

  virtual void Assign(const TPackageInfoEntry& Source);

 private:
  TPackage* package_;
  std::string url_;
  std::string description_;
  std::string name_;
  uint8_t infoType_ = 5;
};

class TPackageInfoEntryList : public TPackageObjectList<TPackageInfoEntry> {
 public:
  using TPackageObjectList::TPackageObjectList;
  // Names match without regard to ASCII case; of several matches the last one counts.
  int IndexOfName(const std::string& Name) const;
  // '' when there is no such entry.
  std::string Desc(const std::string& Name) const;
  // Changes the entry of that name, or appends one.
  void SetDesc(const std::string& Name, const std::string& Value);
  void SetURL(const std::string& Name, const std::string& Value);
  virtual void Assign(const TPackageInfoEntryList& Source);
  void LoadIni(const TIniFile& Ini);
  void SaveIni(TPackageIniWriter& Ini) const;
};

// A Start menu shortcut.
class TPackageStartMenuEntry {
 public:
  explicit TPackageStartMenuEntry(TPackage* Package) : package_(Package) {}
  virtual ~TPackageStartMenuEntry() = default;

  TPackage* Package() const { return package_; }
  std::string Name;  // caption, also the key in the file
  std::string Prog;
  std::string Params;

  virtual void Assign(const TPackageStartMenuEntry& Source);

 private:
  TPackage* package_;
};

class TPackageStartMenuEntryList : public TPackageObjectList<TPackageStartMenuEntry> {
 public:
  using TPackageObjectList::TPackageObjectList;
  virtual void Assign(const TPackageStartMenuEntryList& Source);
  void LoadIni(const TIniFile& Ini);
  void SaveIni(TPackageIniWriter& Ini) const;
};

class TPackageStartMenu {
 public:
  explicit TPackageStartMenu(TPackage* Package);
  virtual ~TPackageStartMenu() = default;
  TPackageStartMenu(const TPackageStartMenu&) = delete;
  TPackageStartMenu& operator=(const TPackageStartMenu&) = delete;

  TPackage* Package() const { return package_; }
  std::string Path;  // relative to the programs folder chosen at installation
  bool Create = false;
  bool AddUninstallEntry = false;
  TPackageStartMenuEntryList& Entries() const { return *entries_; }

  virtual void Assign(const TPackageStartMenu& Source);
  void LoadIni(const TIniFile& Ini);
  void SaveIni(TPackageIniWriter& Ini) const;

 private:
  TPackage* package_;
  std::unique_ptr<TPackageStartMenuEntryList> entries_;
};

// A package description. Each kind of description file supplies its reader of files without
// [Package] "Version".
class TPackage {
 public:
  TPackage();
  virtual ~TPackage();
  TPackage(const TPackage&) = delete;
  TPackage& operator=(const TPackage&) = delete;

  // Full Windows path of the description file.
  std::string FileName;

  TPackageOptions& Options() const { return *options_; }
  TPackageStartMenu& StartMenu() const { return *startMenu_; }
  TPackageSubFileList& Files() const { return *files_; }
  TPackageInfoEntryList& Info() const { return *info_; }

  virtual void LoadLegacyIni(const TIniFile& Ini) = 0;
  // The files come first, so that the options and buttons find theirs by name.
  virtual void Assign(const TPackage& Source);
  // Loading appends to the lists; users load into a fresh object.
  virtual void LoadIni();
  // Replaces FileName as a whole; raises EPackageInfo and leaves the old file when that fails.
  virtual void SaveIni();

 private:
  std::unique_ptr<TPackageSubFileList> files_;
  std::unique_ptr<TPackageOptions> options_;
  std::unique_ptr<TPackageStartMenu> startMenu_;
  std::unique_ptr<TPackageInfoEntryList> info_;
};

}  // namespace zt
