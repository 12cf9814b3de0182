#include "core/language_names.h"

#include <unicode/uloc.h>

#include <cstring>

#include "platform/rtl.h"
#include "platform/utf.h"

namespace zt {
namespace {

// Windows gives the name into a buffer of this many characters; a longer one is no name.
constexpr int32_t kLanguageNameBuffer = 260;

// The name Windows would give for the locale of `lcid`; '' when there is none. ICU maps ids
// it knows to a locale; those it does not know fail, and the neutral ids become the root
// locale, which names no language.
std::string LocaleLanguageName(uint32_t lcid) {
  char locale[ULOC_FULLNAME_CAPACITY + 1] = {};
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uloc_getLocaleForLCID(lcid, locale, ULOC_FULLNAME_CAPACITY, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) return "";
  char language[ULOC_LANG_CAPACITY + 1] = {};
  status = U_ZERO_ERROR;
  uloc_getLanguage(locale, language, ULOC_LANG_CAPACITY, &status);
  if (U_FAILURE(status) || language[0] == '\0' || std::strcmp(language, "root") == 0) return "";

  UChar name[kLanguageNameBuffer] = {};
  status = U_ZERO_ERROR;
  length = uloc_getDisplayName(locale, "en", name, kLanguageNameBuffer, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) return "";
  return Utf16ToUtf8(std::u16string_view(name, static_cast<size_t>(length)));
}

}  // namespace

std::string GetLanguageName(uint32_t LanguageID) {
  if (LanguageID == 0) return "";
  // The locale of the language with the default sort order has the language id as its value.
  std::string name = LocaleLanguageName(LanguageID & 0xFFFF);
  if (!name.empty()) return name;
  return "Unknown language (" + IntToHex(LanguageID, 8) + ")";
}

}  // namespace zt
