#pragma once

#include <string>

namespace zt {

// Opens a web or mail link with the user's default program. Links come from package
// content, so only http, https and mailto addresses are handed on, to the desktop's opener
// as its single argument. Anything else, or a failed start, shows "Cannot activate browser
// or email program for this URL." and returns false.
bool OpenURL(const std::string& url);

}  // namespace zt
