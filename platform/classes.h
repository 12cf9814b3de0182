#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl.h"

namespace zt {

// The runtime library's string list, as far as the program uses it: an ordered list of
// strings, searched without regard to case, with "name=value" lines readable by name.
class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> items) : items_(items) {}

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int index) const { return items_.at(index); }
  std::string& operator[](int index) { return items_.at(index); }
  int Add(const std::string& s) {
    items_.push_back(s);
    return Count() - 1;
  }
  void Insert(int index, const std::string& s) { items_.insert(items_.begin() + index, s); }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }
  int IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
      if (SameText(items_[i], s)) return i;
    return -1;
  }
  // Sorts without regard to case, as a sorted list of the runtime library does.
  void Sort() {
    std::stable_sort(items_.begin(), items_.end(), [](const std::string& a, const std::string& b) {
      return CompareText(a, b) < 0;
    });
  }
  // The part before the first "=" of line `index`.
  std::string Names(int index) const {
    const std::string& s = items_.at(index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? "" : s.substr(0, eq);
  }
  // The part after "=" of the first line whose name is `name`; '' when none.
  std::string Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? "" : items_[i].substr(items_[i].find('=') + 1);
  }
  int IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
      size_t eq = items_[i].find('=');
      if (eq != std::string::npos && SameText(std::string_view(items_[i]).substr(0, eq), name))
        return i;
    }
    return -1;
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<std::string>& Items() const { return items_; }

 private:
  std::vector<std::string> items_;
};

}  // namespace zt
