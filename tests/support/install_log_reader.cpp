/*
 * Splits a log into its lines' texts by matching one line at a time from the front, reporting
 * malformed input as a test failure.
 */
#include "tests/support/install_log_reader.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/files.h"

namespace zt::test {

std::vector<std::string> InstallLogTexts(const std::string& text) {
  static const std::regex line(R"((\d\d)-(\d\d)-(\d{4}) (\d\d):(\d\d):(\d\d) ([^\r\n]*)\r\n)");
  std::vector<std::string> texts;
  std::smatch m;
  std::string rest = text;
  while (!rest.empty()) {
    // match_continuous ties the match to the start of `rest`; otherwise the search would skip
    // stray text and find a later line.
    if (!std::regex_search(rest, m, line, std::regex_constants::match_continuous)) {
      ADD_FAILURE() << "not a log line: " << rest;
      // The texts read so far are still returned.
      break;
    }
    EXPECT_LE(std::stoi(m[1]), 31);
    EXPECT_LE(std::stoi(m[2]), 12);
    EXPECT_LE(std::stoi(m[4]), 23);
    texts.push_back(m[7]);
    rest = m.suffix();
  }
  return texts;
}

std::vector<std::string> InstallLogFileTexts(const std::string& fileName) {
  std::string text;
  EXPECT_TRUE(ReadFileBytes(fileName, 1 << 20, text)) << fileName;
  return InstallLogTexts(text);
}

}  // namespace zt::test
