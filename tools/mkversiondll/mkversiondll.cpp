// mkversiondll OUT MS LS | mkversiondll OUT a.b.c.d
// Writes a DLL image that holds only a version resource: the build's stand-in for the
// runtime library, whose version the program reads like any other file's.
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pe_writer.h"

namespace {

// A whole decimal number, or hexadecimal after "0x", no larger than `max`.
std::optional<uint32_t> ParseNumber(std::string_view text, uint32_t max) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max)
    return std::nullopt;
  return value;
}

std::optional<std::pair<uint32_t, uint32_t>> ParseDotted(std::string_view text) {
  std::vector<uint32_t> parts;
  for (;;) {
    size_t dot = text.find('.');
    std::optional<uint32_t> part = ParseNumber(text.substr(0, dot), 0xFFFF);
    if (!part) return std::nullopt;
    parts.push_back(*part);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (parts.size() != 4) return std::nullopt;
  return std::pair{parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]};
}

// Into a temporary file beside the target, then renamed over it, so that a build that
// stops half-way never leaves a short image behind.
bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0644) == 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::pair<uint32_t, uint32_t>> version;
  if (argc == 3) {
    version = ParseDotted(argv[2]);
  } else if (argc == 4) {
    std::optional<uint32_t> ms = ParseNumber(argv[2], 0xFFFFFFFFu);
    std::optional<uint32_t> ls = ParseNumber(argv[3], 0xFFFFFFFFu);
    if (ms && ls) version = std::pair{*ms, *ls};
  }
  if (!version) {
    std::fprintf(stderr, "usage: mkversiondll OUT MS LS | mkversiondll OUT a.b.c.d\n");
    return 2;
  }
  if (!WriteFileAtomically(argv[1], zt::WritePeWithVersion(version->first, version->second))) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
