#include "install/unusable_names.h"

#include <algorithm>

#include "core/file_types.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/rtl.h"

namespace zt {

bool IsUsableShortName(const std::string& shortName) {
  if (shortName.empty() || shortName == "." || shortName == "..") return false;
  return std::none_of(shortName.begin(), shortName.end(), [](char c) {
    // Without the cast, a byte such as 0xC3 is negative where char is signed and would count as a
    // control character.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '"';
  });
}

bool RefuseUnusableName(const std::string& fileName, const std::string& shortName,
                        const char* format, bool ownFolder) {
  // A name that still ends in ".ztx" or ".ztp" is the one GetShortKeyboardName changes.
  const bool shortenedAgain = GetShortKeyboardName(shortName) != shortName;
  if (IsUsableShortName(shortName) && !(ownFolder && shortenedAgain)) return false;
  ShowMessage(Format(format, {ExtractFileName(fileName)}));
  return true;
}

}  // namespace zt
