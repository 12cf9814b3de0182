#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zt {

// One registered add-in as the Add-ins page lists it.
class TAddin {
 public:
  std::string SubKey;    // its subkey under "Add-ins"
  std::string Name;      // "addin name", else the subkey name
  std::string Package;   // "addin package", '' when missing
  std::string FileName;  // "addin file name", '' when missing
  bool AllUsers = false;
};

// The add-ins in load order, owned.
class TAddinList {
 public:
  int Add(std::unique_ptr<TAddin> addin) {
    items_.push_back(std::move(addin));
    return Count() - 1;
  }
  TAddin& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TAddin>> items_;
};

}  // namespace zt
