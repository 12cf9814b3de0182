/*
 * Loads a whole zip archive into a map from lower-case name to original name and data, and splits
 * help addresses into a file and a page. Open reads the host file and passes its bytes to
 * FromBytes, which checks names, counts and sizes and raises EHelpFile at the first problem, so a
 * HelpFile is either complete or not made at all. Lookups strip a leading "/" and lower the case
 * to meet the map's keys, and ParseHelpAddress applies the same name rules as the archive.
 */
#include "platform/help_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/rtl.h"

namespace zt {
namespace {

// Names are relative paths of plain parts: no root, no drive, no "." or "..", no
// backslashes or control characters.
bool IsCleanName(const std::string& name) {
  if (name.empty() || name.size() > 1024 || name[0] == '/') return false;
  size_t start = 0;
  // The "<=" gives a trailing slash its empty last part: for "a/" the second round starts at 2,
  // the size, finds an empty part and refuses the name.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
  return true;
}

std::string StripRoot(const std::string& name) {
  return !name.empty() && name[0] == '/' ? name.substr(1) : name;
}

// Discarding closes the archive without writing anything back.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

HelpFile HelpFile::FromBytes(const std::string& bytes) {
  if (bytes.size() > kMaxFileSize) throw EHelpFile("The help file is too large.");
  if (bytes.empty()) throw EHelpFile("The help file is empty.");
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip reads straight from `bytes`, which therefore
  // has to outlive `zip`.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    throw EHelpFile("The help file cannot be read.");
  }
  std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!zip) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it,
    // and freeing it here would be a double free.
    zip_source_free(source);
    // Copied before zip_error_fini, because the text belongs to the error object.
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw EHelpFile("The help file is not a valid archive (" + why + ").");
  }
  zip_error_fini(&error);

  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  if (count < 0 || static_cast<size_t>(count) > kMaxEntries)
    throw EHelpFile("The help file holds too many entries.");
  HelpFile file;
  size_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* rawName = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!rawName) throw EHelpFile("The help file holds an entry without a name.");
    std::string name = rawName;
    // Has to come before the name check, which would refuse the trailing slash.
    if (!name.empty() && name.back() == '/') continue;  // folders
    if (!IsCleanName(name)) throw EHelpFile("The help file holds a bad entry name.");
    std::string key = LowerCase(name);
    // The key is in lower case, so "A.html" and "a.html" count as the same page.
    if (file.pages_.count(key)) throw EHelpFile("The help file holds \"" + name + "\" twice.");

    std::unique_ptr<zip_file_t, ZipFileCloser> entry(
        zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i), 0));
    if (!entry) throw EHelpFile("The help file's entry \"" + name + "\" cannot be read.");
    // The sizes in the directory are not trusted: read to the limit and one byte more.
    std::string data;
    char buf[16384];
    for (;;) {
      zip_int64_t n = zip_fread(entry.get(), buf, sizeof buf);
      if (n < 0) throw EHelpFile("The help file's entry \"" + name + "\" is damaged.");
      if (n == 0) break;
      data.append(buf, static_cast<size_t>(n));
      // Tested after every chunk, so an entry that unpacks to far more than it declares is stopped
      // at most one buffer past the limit.
      if (data.size() > kMaxEntrySize)
        throw EHelpFile("The help file's entry \"" + name + "\" is too large.");
    }
    total += data.size();
    // Bounds the sum as well: eight entries of the full 8 MiB just reach 64 MiB and pass, one byte
    // more does not.
    if (total > kMaxTotalSize) throw EHelpFile("The help file is too large.");
    file.pages_.emplace(key, std::make_pair(name, std::move(data)));
  }
  return file;
}

HelpFile HelpFile::Open(const std::string& hostPath) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw EHelpFile("The help file \"" + hostPath + "\" cannot be opened: " + std::strerror(errno) +
                    ".");
  std::string bytes;
  struct stat st;
  // Asks the open descriptor, not the path, so the file checked is the one that is read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw EHelpFile("The help file \"" + hostPath + "\" is not a file.");
  }
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    // Stopping just past the limit is enough, since FromBytes then raises its "too large" error.
    if (bytes.size() > kMaxFileSize) break;
  }
  close(fd);
  try {
    return FromBytes(bytes);
  } catch (const EHelpFile& e) {
    throw EHelpFile("\"" + hostPath + "\": " + e.Message());
  }
}

bool HelpFile::HasPage(const std::string& name) const {
  return pages_.count(LowerCase(StripRoot(name))) != 0;
}

// The reference points into the map, so it is valid only while this HelpFile keeps its pages.
const std::string& HelpFile::Page(const std::string& name) const {
  auto it = pages_.find(LowerCase(StripRoot(name)));
  if (it == pages_.end()) throw EHelpFile("The help file has no page \"" + name + "\".");
  return it->second.second;
}

std::vector<std::string> HelpFile::PageNames() const {
  std::vector<std::string> names;
  // The order is that of the lower-case keys, the spelling that of the archive.
  for (const auto& [key, page] : pages_)
    names.push_back(page.first);
  return names;
}

HelpAddress ParseHelpAddress(const std::string& address) {
  static const std::string prefix = "mk:@MSITStore:";
  if (address.size() < prefix.size() || !SameText(address.substr(0, prefix.size()), prefix))
    throw EHelpFile("\"" + address + "\" is not a help address (mk:@MSITStore:<file>::<page>).");
  std::string rest = address.substr(prefix.size());
  // The first "::" splits, so a drive's single colon stays in the file: "C:\a.chm::/x.html" gives
  // "C:\a.chm" and "x.html".
  size_t sep = rest.find("::");
  if (sep == std::string::npos || sep == 0)
    throw EHelpFile("The help address \"" + address + "\" names no file and page.");
  HelpAddress result;
  result.file = rest.substr(0, sep);
  result.page = StripRoot(rest.substr(sep + 2));
  // Also refuses an address that ends at "::", since an empty name is not clean.
  if (!IsCleanName(result.page))
    throw EHelpFile("The help address \"" + address + "\" names no valid page.");
  return result;
}

}  // namespace zt
