#pragma once

#include <string>
#include <string_view>

namespace zt {

// Takes the next token off the front of S: leading delimiters are dropped, then the token runs
// to the next delimiter (or the end) and goes from S with that one delimiter. Consecutive
// delimiters count as one, so an empty field between two of them is skipped. '' when S holds
// no more tokens.
std::string StrToken(std::string& S, std::string_view Delimiters);

}  // namespace zt
