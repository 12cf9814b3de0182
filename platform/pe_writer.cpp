#include "platform/pe_writer.h"

namespace zt {

namespace {

void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v & 0xFFFF));
  Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

void Put64(std::string& b, size_t at, uint64_t v) {
  Put32(b, at, static_cast<uint32_t>(v));
  Put32(b, at + 4, static_cast<uint32_t>(v >> 32));
}

constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kSectionAlignment = 0x1000;

// The three levels of the resource tree, each with one id entry, then the data entry and
// the version block itself (no string or translation tables: the fixed part is all we need).
void WriteResources(std::string& b, size_t base, uint32_t ms, uint32_t ls) {
  using L = PeWriterLayout;
  auto directory = [&](uint32_t at, uint32_t id, uint32_t target) {
    Put16(b, base + at + 14, 1);  // one id entry, no named ones
    Put32(b, base + at + 16, id);
    Put32(b, base + at + 20, target);
  };
  directory(L::kTypeDirectory, 16, 0x80000000u | L::kNameDirectory);
  directory(L::kNameDirectory, 1, 0x80000000u | L::kLanguageDirectory);
  directory(L::kLanguageDirectory, 0x0409, L::kDataEntry);
  Put32(b, base + L::kDataEntry, L::kResourceRva + L::kVersionBlock);
  Put32(b, base + L::kDataEntry + 4, L::kVersionBlockSize);

  size_t v = base + L::kVersionBlock;
  Put16(b, v, L::kVersionBlockSize);
  Put16(b, v + 2, 52);  // the fixed information
  Put16(b, v + 4, 0);   // binary
  const char key[] = "VS_VERSION_INFO";
  for (size_t i = 0; i < sizeof key; ++i)
    Put16(b, v + 6 + 2 * i, static_cast<uint8_t>(key[i]));
  size_t fixed = v + 40;
  Put32(b, fixed, 0xFEEF04BDu);
  Put32(b, fixed + 4, 0x00010000);  // structure version 1.0
  Put32(b, fixed + 8, ms);
  Put32(b, fixed + 12, ls);
  Put32(b, fixed + 16, ms);  // product version
  Put32(b, fixed + 20, ls);
  Put32(b, fixed + 24, 0x3F);     // flags mask
  Put32(b, fixed + 32, 0x40004);  // NT, Win32
  Put32(b, fixed + 36, 2);        // a DLL
}

}  // namespace

std::string WritePeWithVersion(uint32_t ms, uint32_t ls, PeFormat format) {
  using L = PeWriterLayout;
  const bool plus = format == PeFormat::Pe32Plus;
  const uint32_t optionalSize = plus ? 240 : 224;
  const uint32_t resourceSize = L::kVersionBlock + L::kVersionBlockSize;
  const uint32_t rawSize = (resourceSize + kFileAlignment - 1) / kFileAlignment * kFileAlignment;
  std::string b(L::kResourceSection + rawSize, '\0');

  b[0] = 'M';
  b[1] = 'Z';
  Put32(b, 0x3C, L::kPeHeader);

  size_t pe = L::kPeHeader;
  b.replace(pe, 4, std::string("PE\0\0", 4));
  size_t file = pe + 4;
  Put16(b, file, plus ? 0x8664 : 0x014C);  // x86-64 or i386
  Put16(b, file + 2, 1);                   // one section
  Put16(b, file + 16, static_cast<uint16_t>(optionalSize));
  // Executable image, DLL; a 32-bit machine or a large-address-aware one.
  Put16(b, file + 18, plus ? 0x2022 : 0x2102);

  size_t opt = L::kOptionalHeader;
  Put16(b, opt, plus ? 0x20B : 0x10B);
  b[opt + 2] = 1;                       // linker version 1.0
  Put32(b, opt + 8, rawSize);           // initialised data
  Put32(b, opt + 20, L::kResourceRva);  // base of code: nothing there, but inside the image
  if (plus) {
    Put64(b, opt + 24, 0x180000000ull);
  } else {
    Put32(b, opt + 24, L::kResourceRva);  // base of data
    Put32(b, opt + 28, 0x10000000);
  }
  Put32(b, opt + 32, kSectionAlignment);
  Put32(b, opt + 36, kFileAlignment);
  Put16(b, opt + 40, 4);                                    // operating system 4.0
  Put16(b, opt + 48, 4);                                    // subsystem 4.0
  Put32(b, opt + 56, L::kResourceRva + kSectionAlignment);  // size of image
  Put32(b, opt + 60, L::kResourceSection);                  // size of headers
  Put16(b, opt + 68, 2);                                    // GUI subsystem
  size_t sizes = opt + 72;
  for (uint64_t v : {0x100000u, 0x1000u, 0x100000u, 0x1000u}) {  // stack and heap
    if (plus) {
      Put64(b, sizes, v);
      sizes += 8;
    } else {
      Put32(b, sizes, static_cast<uint32_t>(v));
      sizes += 4;
    }
  }
  size_t count = opt + (plus ? 108 : 92);
  Put32(b, count, 16);
  size_t resourceDirectory = count + 4 + 2 * 8;
  Put32(b, resourceDirectory, L::kResourceRva);
  Put32(b, resourceDirectory + 4, resourceSize);

  size_t section = opt + optionalSize;
  b.replace(section, 5, ".rsrc");
  Put32(b, section + 8, resourceSize);
  Put32(b, section + 12, L::kResourceRva);
  Put32(b, section + 16, rawSize);
  Put32(b, section + 20, L::kResourceSection);
  Put32(b, section + 36, 0x40000040u);  // initialised data, readable

  WriteResources(b, L::kResourceSection, ms, ls);
  return b;
}

}  // namespace zt
