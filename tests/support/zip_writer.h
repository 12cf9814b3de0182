#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zt::test {

// One entry of an archive made by ZipWriter. Every field is written as given, so a test can
// make the archives that other tools make and the ones that lie.
struct ZipEntry {
  std::string name;  // raw bytes of the stored name; a folder ends with "/"
  std::string data;
  uint64_t zeros = 0;  // when set: that many zero bytes in place of data, deflated as they stream
  bool deflate = false;
  bool utf8 = false;            // general purpose bit 11: the name is UTF-8
  uint32_t unixMode = 0;        // not 0: made on Unix, with this st_mode (0120777 is a link)
  bool dataDescriptor = false;  // bit 3: sizes and CRC follow the data, zeros in the local header
  bool zip64 = false;           // sizes in a zip64 extra field (0xFFFFFFFF in the headers)
  bool encrypted = false;       // bit 0 (the data is not actually encrypted)
  std::optional<uint16_t> method;        // the method number written, in place of 0 or 8
  std::optional<uint64_t> recordedSize;  // the uncompressed size written, in place of the real one
  std::optional<uint32_t> recordedCrc;   // the CRC written, in place of the real one
};

// Builds zip archives byte by byte: local headers, data (stored, or raw deflate), optional data
// descriptors, the central directory and its end record (with the zip64 end record and locator
// when an entry uses zip64).
class ZipWriter {
 public:
  ZipWriter& Add(ZipEntry entry);
  ZipWriter& Stored(const std::string& name, const std::string& data);
  ZipWriter& Deflated(const std::string& name, const std::string& data);
  ZipWriter& Folder(const std::string& name);
  // n entries of `size` bytes each, named prefix + index + suffix, stored.
  ZipWriter& Many(int n, size_t size, const std::string& prefix, const std::string& suffix);

  std::string Build() const;
  // Writes the archive to a host file, creating its folders.
  void WriteTo(const std::string& hostPath) const;

 private:
  std::vector<ZipEntry> entries_;
};

}  // namespace zt::test
