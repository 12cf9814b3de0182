#include "platform/folder_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/rtl.h"

namespace zt {
namespace {

bool Exists(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The names of one folder, by their folded form. A case-sensitive host can hold several
// names that fold alike, so each folded form keeps all of its spellings.
class Names {
 public:
  void Add(const std::string& name) {
    std::vector<std::string>& spellings = names_[LowerCase(name)];
    if (std::find(spellings.begin(), spellings.end(), name) == spellings.end())
      spellings.push_back(name);
  }
  void Remove(const std::string& name) {
    auto it = names_.find(LowerCase(name));
    if (it == names_.end()) return;
    std::erase(it->second, name);
    if (it->second.empty()) names_.erase(it);
  }
  // The spellings of `name`'s folded form, or null.
  const std::vector<std::string>* Find(const std::string& name) const {
    auto it = names_.find(LowerCase(name));
    return it == names_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, std::vector<std::string>> names_;
};

bool ReadFolder(const std::string& dir, Names& names) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.Add(name);
  }
  closedir(d);
  return true;
}

// The folders read in the current scope, by host path.
struct Folders {
  std::unordered_map<std::string, Names> byPath;
};

thread_local std::unique_ptr<Folders> current;

std::pair<std::string, std::string> Split(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return {"", hostPath};
  return {slash == 0 ? "/" : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

}  // namespace

TFolderNamesScope::TFolderNamesScope() : outermost_(!current) {
  if (outermost_) current = std::make_unique<Folders>();
}

TFolderNamesScope::~TFolderNamesScope() {
  if (outermost_) current.reset();
}

std::string FindFolderEntry(const std::string& dir, const std::string& name) {
  if (!current) {
    if (Exists(Join(dir, name))) return name;
    DIR* d = opendir(dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* entry = readdir(d)) {
      if (SameText(entry->d_name, name)) {
        found = entry->d_name;
        break;
      }
    }
    closedir(d);
    return found;
  }
  auto it = current->byPath.find(dir);
  if (it == current->byPath.end()) {
    Names names;
    // A folder that cannot be read now is looked at again next time, as it may be made.
    if (!ReadFolder(dir, names)) return name;
    it = current->byPath.emplace(dir, std::move(names)).first;
  }
  const std::vector<std::string>* spellings = it->second.Find(name);
  if (!spellings) return name;
  if (std::find(spellings->begin(), spellings->end(), name) != spellings->end()) return name;
  // The exact name may have been made by another program since the folder was read.
  if (Exists(Join(dir, name))) return name;
  return spellings->front();
}

void NoteCreated(const std::string& hostPath) {
  if (!current) return;
  auto [dir, name] = Split(hostPath);
  auto it = current->byPath.find(dir);
  if (it != current->byPath.end()) it->second.Add(name);
}

void NoteRemoved(const std::string& hostPath) {
  if (!current) return;
  auto [dir, name] = Split(hostPath);
  auto it = current->byPath.find(dir);
  if (it != current->byPath.end()) it->second.Remove(name);
  const std::string inside = hostPath == "/" ? "/" : hostPath + "/";
  std::erase_if(current->byPath, [&](const auto& folder) {
    return folder.first == hostPath || folder.first.rfind(inside, 0) == 0;
  });
}

}  // namespace zt
