#pragma once

#include <cstdint>
#include <string>

namespace zt {

enum class PeFormat { Pe32, Pe32Plus };

// A minimal valid DLL image that holds nothing but a version resource (type 16, name 1,
// language 0x0409) whose file and product versions are (ms, ls). It is what the build ships
// as the runtime library's stand-in, so that its version can be read like on Windows.
// The bytes are the same on every run (no time stamp).
std::string WritePeWithVersion(uint32_t ms, uint32_t ls, PeFormat format = PeFormat::Pe32);

// Where the writer puts things, for code that wants to damage a copy on purpose (tests).
// Offsets are file offsets; those of the optional header are for PeFormat::Pe32.
struct PeWriterLayout {
  static constexpr uint32_t kPeHeader = 0x40;                  // "PE\0\0"; also e_lfanew
  static constexpr uint32_t kOptionalHeader = kPeHeader + 24;  // after signature + file header
  static constexpr uint32_t kResourceDirectory = kOptionalHeader + 96 + 2 * 8;  // RVA, size
  static constexpr uint32_t kSectionTable = kOptionalHeader + 224;
  static constexpr uint32_t kResourceSection = 0x200;  // file offset of .rsrc
  static constexpr uint32_t kResourceRva = 0x1000;
  // Inside .rsrc (add kResourceSection for the file offset).
  static constexpr uint32_t kTypeDirectory = 0;
  static constexpr uint32_t kNameDirectory = 24;
  static constexpr uint32_t kLanguageDirectory = 48;
  static constexpr uint32_t kDataEntry = 72;
  static constexpr uint32_t kVersionBlock = 88;
  static constexpr uint32_t kVersionBlockSize = 92;  // header, key, padding, fixed information
};

}  // namespace zt
