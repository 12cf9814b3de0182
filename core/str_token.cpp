/*
 * Cuts tokens off the caller's string in place: with "," as delimiter, "a,,b" yields "a", leaving
 * ",b", and then yields "b".
 */
#include "core/str_token.h"

namespace zt {

std::string StrToken(std::string& S, std::string_view Delimiters) {
  size_t start = S.find_first_not_of(Delimiters);
  if (start == std::string::npos) {
    S.clear();
    return "";
  }
  size_t end = S.find_first_of(Delimiters, start);
  std::string token = S.substr(start, end == std::string::npos ? std::string::npos : end - start);
  S.erase(0, end == std::string::npos ? S.size() : end + 1);
  return token;
}

}  // namespace zt
