#include "platform/pe_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

namespace zt {

namespace {

using Version = std::pair<uint32_t, uint32_t>;

constexpr uint16_t kOptionalMagicPe32 = 0x10B;
constexpr uint16_t kOptionalMagicPe32Plus = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;

// The 32-bit version block: 6 bytes of header, the key, padding to 4 bytes, then the fixed
// information (52 bytes) whose file-version words sit at 48 and 52 of the block.
constexpr char16_t kVersionKey[] = u"VS_VERSION_INFO";
constexpr uint64_t kVersionKeyOffset = 6;
constexpr uint64_t kFixedInfoOffset = 40;
constexpr uint64_t kFixedInfoSize = 52;
constexpr uint64_t kMinVersionBlock = kFixedInfoOffset + kFixedInfoSize;

uint16_t Le16(std::string_view b, uint64_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

uint32_t Le32(std::string_view b, uint64_t at) {
  return static_cast<uint32_t>(Le16(b, at)) | static_cast<uint32_t>(Le16(b, at + 2)) << 16;
}

struct Section {
  uint32_t virtualAddress;
  uint32_t rawSize;
  uint32_t rawPointer;
};

// One image in memory. Every read goes through Has() or Map(), which check against the size
// of the bytes in 64-bit arithmetic, so no sum of 32-bit fields can wrap.
class Image {
 public:
  explicit Image(std::string_view bytes) : bytes_(bytes) {}

  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

  // The file offset of `length` bytes at `rva`, when they lie wholly in one section's data.
  std::optional<uint64_t> Map(uint64_t rva, uint64_t length) const {
    for (const Section& s : sections_) {
      if (rva < s.virtualAddress) continue;
      uint64_t inside = rva - s.virtualAddress;
      if (inside > s.rawSize || length > s.rawSize - inside) continue;
      uint64_t offset = uint64_t{s.rawPointer} + inside;
      if (Has(offset, length)) return offset;
    }
    return std::nullopt;
  }

  std::optional<Version> FileVersion() {
    uint64_t resourceRva = 0;
    if (!ReadHeaders(resourceRva)) return std::nullopt;
    return ReadVersionResource(resourceRva);
  }

 private:
  bool ReadHeaders(uint64_t& resourceRva) {
    if (!Has(0, 64) || bytes_[0] != 'M' || bytes_[1] != 'Z') return false;
    uint64_t pe = Le32(bytes_, 0x3C);
    if (!Has(pe, 24) || bytes_.substr(pe, 4) != std::string_view("PE\0\0", 4)) return false;
    uint64_t fileHeader = pe + 4;
    uint32_t sectionCount = Le16(bytes_, fileHeader + 2);
    uint64_t optionalSize = Le16(bytes_, fileHeader + 16);
    uint64_t optional = fileHeader + 20;
    if (optionalSize < 2 || !Has(optional, optionalSize)) return false;

    uint64_t countField, directories;
    switch (Le16(bytes_, optional)) {
      case kOptionalMagicPe32:
        countField = 92, directories = 96;
        break;
      case kOptionalMagicPe32Plus:
        countField = 108, directories = 112;
        break;
      default:
        return false;
    }
    if (countField + 4 > optionalSize) return false;
    uint32_t directoryCount = Le32(bytes_, optional + countField);
    uint64_t resourceEntry = directories + kResourceDirectoryIndex * 8;
    if (directoryCount <= kResourceDirectoryIndex || resourceEntry + 8 > optionalSize) return false;
    resourceRva = Le32(bytes_, optional + resourceEntry);
    if (resourceRva == 0) return false;

    // At most 65535 sections of 40 bytes, all of them inside the file.
    uint64_t table = optional + optionalSize;
    if (!Has(table, uint64_t{sectionCount} * 40)) return false;
    sections_.reserve(sectionCount);
    for (uint32_t i = 0; i < sectionCount; ++i) {
      uint64_t at = table + uint64_t{i} * 40;
      sections_.push_back({Le32(bytes_, at + 12), Le32(bytes_, at + 16), Le32(bytes_, at + 20)});
    }
    return true;
  }

  // The entries of the resource directory at `relative` (from the start of the resources):
  // their file offset and count. A directory holds at most 2 * 65535 entries, all of which
  // must lie in the section, so a scan of them is bounded by the file.
  bool ReadDirectory(uint64_t resourceRva, uint64_t relative, uint64_t& entries,
                     uint32_t& count) const {
    std::optional<uint64_t> header = Map(resourceRva + relative, 16);
    if (!header) return false;
    count = uint32_t{Le16(bytes_, *header + 12)} + Le16(bytes_, *header + 14);
    std::optional<uint64_t> list = Map(resourceRva + relative + 16, uint64_t{count} * 8);
    if (!list || count == 0) return false;
    entries = *list;
    return true;
  }

  // Type 16, its first name, the first language of that: exactly three levels, so that a
  // directory that points back at itself ends at the level that wants a data entry.
  std::optional<Version> ReadVersionResource(uint64_t resourceRva) const {
    uint64_t entries;
    uint32_t count;
    if (!ReadDirectory(resourceRva, 0, entries, count)) return std::nullopt;
    std::optional<uint32_t> next;
    for (uint32_t i = 0; i < count && !next; ++i) {
      uint32_t id = Le32(bytes_, entries + uint64_t{i} * 8);
      if (id == kRtVersion) next = Le32(bytes_, entries + uint64_t{i} * 8 + 4);
    }
    if (!next || !(*next & kSubdirectoryBit)) return std::nullopt;

    if (!ReadDirectory(resourceRva, *next & ~kSubdirectoryBit, entries, count)) return std::nullopt;
    uint32_t name = Le32(bytes_, entries + 4);
    if (!(name & kSubdirectoryBit)) return std::nullopt;

    if (!ReadDirectory(resourceRva, name & ~kSubdirectoryBit, entries, count)) return std::nullopt;
    uint32_t language = Le32(bytes_, entries + 4);
    if (language & kSubdirectoryBit) return std::nullopt;

    std::optional<uint64_t> dataEntry = Map(resourceRva + language, 16);
    if (!dataEntry) return std::nullopt;
    uint32_t dataRva = Le32(bytes_, *dataEntry);
    uint32_t dataSize = Le32(bytes_, *dataEntry + 4);
    std::optional<uint64_t> data = Map(dataRva, dataSize);
    if (!data) return std::nullopt;
    return ReadVersionBlock(bytes_.substr(*data, dataSize));
  }

  // The block must be long enough for the fixed information, carry the right key, and the
  // fixed information its signature, before the version words mean anything.
  static std::optional<Version> ReadVersionBlock(std::string_view block) {
    if (block.size() < kMinVersionBlock) return std::nullopt;
    uint16_t length = Le16(block, 0);
    uint16_t valueLength = Le16(block, 2);
    if (length < kMinVersionBlock || length > block.size() || valueLength < kFixedInfoSize)
      return std::nullopt;
    for (size_t i = 0; i < std::size(kVersionKey); ++i)
      if (Le16(block, kVersionKeyOffset + 2 * i) != kVersionKey[i]) return std::nullopt;
    if (Le32(block, kFixedInfoOffset) != kFixedInfoSignature) return std::nullopt;
    return Version{Le32(block, kFixedInfoOffset + 8), Le32(block, kFixedInfoOffset + 12)};
  }

  std::string_view bytes_;
  std::vector<Section> sections_;
};

}  // namespace

std::optional<std::pair<uint32_t, uint32_t>> ReadPeFileVersion(std::string_view bytes) {
  if (bytes.size() > kMaxPeFileSize) return std::nullopt;
  try {
    return Image(bytes).FileVersion();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace zt
