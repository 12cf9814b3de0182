#include "platform/unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>

#include "platform/folder_names.h"
#include "platform/paths.h"
#include "platform/rtl.h"

namespace zt {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Windows could not create a file of this name, so neither does the stand-in.
bool IsWritableName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || std::string_view(":*?\"<>|").find(static_cast<char>(c)) != std::string::npos)
      return false;
  return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Where an entry's data is written: `target` is its name in the folder; `temp`, when not empty,
// the file written first and renamed over it.
struct Output {
  std::string target;
  std::string temp;
};

struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The destination folder, held open so that every name is made relative to the folder that
// was opened. Its names are read once for the lookup without regard to case.
class DestFolder {
 public:
  explicit DestFolder(std::string hostDir) : host_(std::move(hostDir)) {
    fd_ = open(host_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~DestFolder() {
    if (fd_ >= 0) close(fd_);
  }
  DestFolder(const DestFolder&) = delete;
  DestFolder& operator=(const DestFolder&) = delete;

  bool Valid() const { return fd_ >= 0; }

  // Opens a new file for the entry `name`. A name the folder does not hold yet is made and
  // written in place, one new entry in the folder. Otherwise, or when the name appears
  // meanwhile, the data goes to a new file of a name of its own, which Publish renames over the
  // existing name, or over the one that differs from it only in case (Windows overwrites that
  // one and keeps its spelling); rename replaces a link itself. Either file is made
  // exclusively, so a planted link is never followed. -1 on failure.
  int Create(const std::string& name, Output& output) {
    output.target = FindFolderEntry(host_, name);
    output.temp.clear();
    int fd = CreateAt(output.target);
    if (fd >= 0 || errno != EEXIST) return fd;
    for (int attempt = 0; attempt < 100; ++attempt) {
      output.temp = ".unzip-" + std::to_string(getpid()) + "-" + std::to_string(++counter_);
      fd = CreateAt(output.temp);
      if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
  }

  // Puts a completely written file under its entry's name.
  bool Publish(const Output& output) {
    if (!output.temp.empty() && renameat(fd_, output.temp.c_str(), fd_, output.target.c_str()) != 0)
      return false;
    NoteCreated(host_ + "/" + output.target);
    return true;
  }

  // Removes a file that was not completely written.
  void Discard(const Output& output) {
    unlinkat(fd_, (output.temp.empty() ? output.target : output.temp).c_str(), 0);
  }

 private:
  int CreateAt(const std::string& name) const {
    return openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }

  std::string host_;
  int fd_ = -1;
  unsigned counter_ = 0;
  TFolderNamesScope names_;
};

}  // namespace

struct TVCLUnZip::Archive {
  zip_t* zip = nullptr;
  uint64_t written = 0;  // bytes, over every extraction of this archive
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

TVCLUnZip::TVCLUnZip() = default;
TVCLUnZip::~TVCLUnZip() = default;

void TVCLUnZip::ReadArchiveDirectory() {
  archive_.reset();
  entries_.clear();
  std::string host = HostPath(ZipName);
  int fd = host.empty() ? -1 : open(host.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) close(fd);
    throw EUnZip(SUnzipFailed);
  }
  int error = 0;
  auto archive = std::make_unique<Archive>();
  archive->zip = zip_fdopen(fd, ZIP_RDONLY, &error);  // owns fd from here on success
  if (!archive->zip) {
    close(fd);
    throw EUnZip(SUnzipFailed);
  }
  zip_int64_t count = zip_get_num_entries(archive->zip, 0);
  if (count < 0 || static_cast<uint64_t>(count) > kMaxEntries) throw EUnZip(SUnzipFailed);

  uint64_t total = 0;
  std::vector<Entry> entries;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t zs;
    if (zip_stat_index(archive->zip, i, ZIP_FL_ENC_GUESS, &zs) != 0 ||
        !(zs.valid & ZIP_STAT_NAME) || !(zs.valid & ZIP_STAT_SIZE))
      throw EUnZip(SUnzipFailed);
    if (zs.size > kMaxEntrySize) throw EUnZip(SUnzipFailed);
    total += zs.size;
    if (total > kMaxTotalSize) throw EUnZip(SUnzipFailed);
    std::string name = zs.name;
    if (!name.empty() && IsSeparator(name.back())) continue;  // a folder
    size_t cut = name.find_last_of("/\\");
    entries.push_back({i, cut == std::string::npos ? name : name.substr(cut + 1), zs.size, false});
  }
  archive_ = std::move(archive);
  entries_ = std::move(entries);
}

std::string TVCLUnZip::EntryFileName(int index) const {
  return entries_.at(static_cast<size_t>(index)).fileName;
}

void TVCLUnZip::SetEntrySelected(int index, bool selected) {
  entries_.at(static_cast<size_t>(index)).selected = selected;
}

int TVCLUnZip::ExtractAll() {
  return Extract(DoAll);
}

int TVCLUnZip::ExtractSelected() {
  return Extract(false);
}

int TVCLUnZip::Extract(bool all) {
  if (RecreateDirs || RetainAttributes)
    throw Exception("The zip component extracts flat and without stored attributes only.");
  if (!archive_) return 0;
  DestFolder dest(HostPath(ExcludeTrailingBackslash(DestDir)));
  if (!dest.Valid()) return 0;

  int written = 0;
  char buf[65536];
  for (const Entry& entry : entries_) {
    if (!all && !entry.selected) continue;
    if (!IsWritableName(entry.fileName)) continue;
    zip_stat_t zs;
    if (zip_stat_index(archive_->zip, entry.index, 0, &zs) != 0) continue;
    if ((zs.valid & ZIP_STAT_ENCRYPTION_METHOD) && zs.encryption_method != ZIP_EM_NONE) continue;
    if (!(zs.valid & ZIP_STAT_COMP_METHOD) ||
        !zip_compression_method_supported(static_cast<zip_int32_t>(zs.comp_method), 0))
      continue;

    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive_->zip, entry.index, 0));
    if (!in) continue;
    Output output;
    int out = dest.Create(entry.fileName, output);
    if (out < 0) continue;
    // libzip checks the size and CRC when the data ends; more bytes than recorded are refused
    // here before they are written, so the limits hold on what reaches the disk.
    uint64_t size = 0;
    bool ok = true;
    for (;;) {
      zip_int64_t n = zip_fread(in.get(), buf, sizeof buf);
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      size += static_cast<uint64_t>(n);
      if (size > entry.size || archive_->written + size > kMaxTotalSize ||
          !WriteAll(out, buf, static_cast<size_t>(n))) {
        ok = false;
        break;
      }
    }
    ok = ok && size == entry.size;
    ok = close(out) == 0 && ok;
    if (ok && dest.Publish(output)) {
      archive_->written += size;
      ++written;
    } else {
      dest.Discard(output);
    }
  }
  return written;
}

}  // namespace zt
