#pragma once

#include <cstdint>
#include <string>

namespace zt {

// The exports of an add-in library: no arguments, a 32-bit result, not 0 meaning yes.
inline constexpr const char* SAddinShouldRegister = "ZentypAddinShouldRegister";
inline constexpr const char* SAddinRegister = "ZentypAddinRegister";
inline constexpr const char* SAddinUnregister = "ZentypAddinUnregister";

enum class TAddinCallOutcome {
  NotLoaded,  // the file is missing or no library for this machine
  NoExport,   // it loaded but has no such export
  Called,     // the export ran once; Result holds what it returned
};

struct TAddinCallResult {
  TAddinCallOutcome Outcome = TAddinCallOutcome::NotLoaded;
  int32_t Result = 0;
};

// Loads the add-in by its full path, calls the export once and unloads the add-in again.
TAddinCallResult CallAddinExport(const std::string& fileName, const char* exportName);

}  // namespace zt
