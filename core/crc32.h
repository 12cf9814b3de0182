#pragma once

#include <cstddef>
#include <cstdint>

namespace zt {

// The checksum of compiled keyboard files: the reflected CRC-32 of polynomial 0xEDB88320,
// register started at 0xFFFFFFFF and given back without the final inversion (so it is the
// complement of the usual CRC-32: "123456789" gives 0x340BC6D9; no bytes give 0xFFFFFFFF).
uint32_t CalcCRC32(size_t Length, const void* Buffer);
// Goes on from a register that an earlier call returned, so that a checksum can be taken
// over pieces: CalcCRC32(n, p) is CalcCRC32(0xFFFFFFFF, n, p).
uint32_t CalcCRC32(uint32_t Register, size_t Length, const void* Buffer);

}  // namespace zt
