/*
 * Turns a list of entry descriptions into the bytes of a zip archive. The adding methods only
 * append to the list and return the writer for chaining. Build does the work in one pass: local
 * headers and data grow in one string, the central directory in another, and the two are joined
 * before the end records. It changes no state, so more entries can be added and Build called
 * again.
 */
#include "tests/support/zip_writer.h"

#include <zlib.h>

#include <stdexcept>

#include "tests/support/bytes.h"
#include "tests/support/scoped_platform.h"

namespace zt::test {
namespace {

constexpr uint32_t kMax32 = 0xFFFFFFFF;

// Raw deflate (no zlib header) of `data`, or of `zeros` zero bytes fed in pieces.
std::string Deflate(const std::string& data, uint64_t zeros, uint32_t& crc) {
  z_stream z{};
  // Negative window bits select raw deflate with a 32 KB window, the form that zip entries hold.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out;
  char buf[65536];
  // One chunk of zeros is fed again and again, so a huge entry needs no input buffer of its size.
  // For 2,500,000 zeros the pieces are 1,048,576, 1,048,576 and 402,848 bytes.
  const std::string zeroChunk(zeros ? 1 << 20 : 0, '\0');
  uint64_t left = zeros ? zeros : data.size();
  const char* next = zeros ? zeroChunk.data() : data.data();
  crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
  for (;;) {
    size_t piece = zeros ? static_cast<size_t>(std::min<uint64_t>(left, zeroChunk.size()))
                         : static_cast<size_t>(left);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    z.avail_in = static_cast<uInt>(piece);
    crc = static_cast<uint32_t>(crc32(crc, z.next_in, z.avail_in));
    left -= piece;
    if (!zeros) next += piece;
    // The last piece carries Z_FINISH. Empty data still passes through here once, with a piece of
    // 0 bytes, and so yields a complete deflate stream.
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    // A full output buffer may mean that deflate has more to give, so it is called again until it
    // leaves room; by then it has taken the whole piece.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      rc = deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
    if (flush == Z_FINISH) {
      if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
      break;
    }
  }
  deflateEnd(&z);
  return out;
}

}  // namespace

ZipWriter& ZipWriter::Add(ZipEntry entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

ZipWriter& ZipWriter::Stored(const std::string& name, const std::string& data) {
  return Add({.name = name, .data = data});
}

ZipWriter& ZipWriter::Deflated(const std::string& name, const std::string& data) {
  return Add({.name = name, .data = data, .deflate = true});
}

ZipWriter& ZipWriter::Folder(const std::string& name) {
  // The caller supplies the trailing slash; Build looks for it when it sets the folder attribute.
  return Add({.name = name});
}

ZipWriter& ZipWriter::Many(int n, size_t size, const std::string& prefix,
                           const std::string& suffix) {
  // The fill letter cycles through the alphabet: entry 0 holds "a", entry 25 "z" and entry 26 "a"
  // again.
  for (int i = 0; i < n; ++i)
    Stored(prefix + std::to_string(i) + suffix, std::string(size, static_cast<char>('a' + i % 26)));
  return *this;
}

std::string ZipWriter::Build() const {
  std::string out;
  std::string central;
  bool anyZip64 = false;
  for (const ZipEntry& e : entries_) {
    uint32_t crc = 0;
    uint64_t realSize = e.zeros ? e.zeros : e.data.size();
    std::string payload;
    if (e.deflate || e.zeros) {
      payload = Deflate(e.data, e.zeros, crc);
    } else {
      payload = e.data;
      crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(payload.data()),
                                        static_cast<uInt>(payload.size())));
    }
    // The overrides come after the payload is made, so they change only what the headers and the
    // descriptor claim. The compressed size has no override and stays that of the payload.
    if (e.recordedCrc) crc = *e.recordedCrc;
    uint64_t size = e.recordedSize.value_or(realSize);
    uint64_t compSize = payload.size();
    uint16_t method = e.method.value_or(e.deflate || e.zeros ? 8 : 0);
    uint16_t flags = static_cast<uint16_t>((e.encrypted ? 1 : 0) | (e.dataDescriptor ? 8 : 0) |
                                           (e.utf8 ? 0x800 : 0));
    uint16_t needed = e.zip64 ? 45 : 20;
    // The high byte 3 names Unix as the host system, which tells readers to take the file mode
    // from the upper half of the external attributes: 0120777 becomes 0xA1FF0000. Otherwise only
    // the DOS folder bit, 0x10, is set.
    uint16_t madeBy = static_cast<uint16_t>((e.unixMode ? 3 << 8 : 0) | 63);
    uint32_t external =
        e.unixMode ? e.unixMode << 16 : (!e.name.empty() && e.name.back() == '/' ? 0x10 : 0);
    anyZip64 = anyZip64 || e.zip64;

    std::string zip64Extra;
    if (e.zip64) {
      AppendLe16(zip64Extra, 1);
      AppendLe16(zip64Extra, 16);
      // The extra field puts the uncompressed size first, the reverse of the order in the headers.
      AppendLe64(zip64Extra, e.dataDescriptor ? 0 : size);
      AppendLe64(zip64Extra, e.dataDescriptor ? 0 : compSize);
    }
    // Taken before the header is appended, because the central record must point at the header's
    // first byte.
    uint32_t offset = static_cast<uint32_t>(out.size());
    // Local header.
    AppendLe32(out, 0x04034b50);
    AppendLe16(out, needed);
    AppendLe16(out, flags);
    AppendLe16(out, method);
    AppendLe32(out, 0x00210000);  // 1 Jan 1980
    bool inDescriptor = e.dataDescriptor;
    // With a descriptor the local header leaves the CRC at zero, but zip64 sizes still show the
    // 0xFFFFFFFF marker, and the zeros move into the extra field.
    AppendLe32(out, inDescriptor ? 0 : crc);
    AppendLe32(out, e.zip64 ? kMax32 : inDescriptor ? 0 : static_cast<uint32_t>(compSize));
    AppendLe32(out, e.zip64 ? kMax32 : inDescriptor ? 0 : static_cast<uint32_t>(size));
    AppendLe16(out, static_cast<uint16_t>(e.name.size()));
    AppendLe16(out, static_cast<uint16_t>(zip64Extra.size()));
    out += e.name;
    out += zip64Extra;
    out += payload;
    if (e.dataDescriptor) {
      AppendLe32(out, 0x08074b50);
      AppendLe32(out, crc);
      if (e.zip64) {
        AppendLe64(out, compSize);
        AppendLe64(out, size);
      } else {
        AppendLe32(out, static_cast<uint32_t>(compSize));
        AppendLe32(out, static_cast<uint32_t>(size));
      }
    }
    // Central directory record.
    std::string centralExtra;
    // The central copy carries the sizes even when a descriptor is used, so it cannot reuse the
    // local extra field.
    if (e.zip64) {
      AppendLe16(centralExtra, 1);
      AppendLe16(centralExtra, 16);
      AppendLe64(centralExtra, size);
      AppendLe64(centralExtra, compSize);
    }
    AppendLe32(central, 0x02014b50);
    AppendLe16(central, madeBy);
    AppendLe16(central, needed);
    AppendLe16(central, flags);
    AppendLe16(central, method);
    AppendLe32(central, 0x00210000);
    AppendLe32(central, crc);
    AppendLe32(central, e.zip64 ? kMax32 : static_cast<uint32_t>(compSize));
    AppendLe32(central, e.zip64 ? kMax32 : static_cast<uint32_t>(size));
    AppendLe16(central, static_cast<uint16_t>(e.name.size()));
    AppendLe16(central, static_cast<uint16_t>(centralExtra.size()));
    AppendLe16(central, 0);  // comment
    AppendLe16(central, 0);  // disk
    AppendLe16(central, 0);  // internal attributes
    AppendLe32(central, external);
    AppendLe32(central, offset);
    central += e.name;
    central += centralExtra;
  }
  // Must be read before the directory is appended, since the end records give the position where
  // it starts.
  uint64_t centralOffset = out.size();
  out += central;
  uint64_t count = entries_.size();
  if (anyZip64) {
    uint64_t recordOffset = out.size();
    AppendLe32(out, 0x06064b50);
    // The record's length leaves out the signature and this field itself: 2 + 2 + 4 + 4 + 4 * 8 =
    // 44.
    AppendLe64(out, 44);
    AppendLe16(out, 45);
    AppendLe16(out, 45);
    AppendLe32(out, 0);
    AppendLe32(out, 0);
    AppendLe64(out, count);
    AppendLe64(out, count);
    AppendLe64(out, central.size());
    AppendLe64(out, centralOffset);
    // The locator directly follows the record and holds its offset, so a reader coming from the
    // end of the archive can find it.
    AppendLe32(out, 0x07064b50);
    AppendLe32(out, 0);
    AppendLe64(out, recordOffset);
    AppendLe32(out, 1);
  }
  AppendLe32(out, 0x06054b50);
  AppendLe16(out, 0);
  AppendLe16(out, 0);
  AppendLe16(out, static_cast<uint16_t>(count));
  AppendLe16(out, static_cast<uint16_t>(count));
  AppendLe32(out, static_cast<uint32_t>(central.size()));
  AppendLe32(out, static_cast<uint32_t>(centralOffset));
  AppendLe16(out, 0);
  return out;
}

void ZipWriter::WriteTo(const std::string& hostPath) const {
  WriteHostFile(hostPath, Build());
}

}  // namespace zt::test
