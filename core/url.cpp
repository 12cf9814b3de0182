#include "core/url.h"

#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/rtl.h"

namespace zt {
namespace {

bool StartsWithText(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool IsOpenableURL(const std::string& url) {
  // A leading "-" would reach the opener as an option; control characters (line breaks
  // above all) have no place in an address.
  if (url.empty() || url[0] == '-') return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (StartsWithText(url, scheme) && url.size() > std::string(scheme).size()) return true;
  return false;
}

}  // namespace

bool OpenURL(const std::string& url) {
  if (IsOpenableURL(url) && PlatformService<ProgramLauncher>().Start({"xdg-open", url}, "") == 0)
    return true;
  ShowMessage("Cannot activate browser or email program for this URL.");
  return false;
}

}  // namespace zt
