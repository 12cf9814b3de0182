/*
 * Loads a library, calls one named export without arguments and unloads it, reporting how far it
 * got.
 */
#include "install/addin_interface.h"

#include "platform/libraries.h"

namespace zt {

TAddinCallResult CallAddinExport(const std::string& fileName, const char* exportName) {
  TAddinCallResult call;
  HMODULE library = LoadLibrary(fileName);
  if (!library) return call;
  using TAddinExport = int32_t (*)();
  auto entry = reinterpret_cast<TAddinExport>(GetProcAddress(library, exportName));
  if (!entry) {
    call.Outcome = TAddinCallOutcome::NoExport;
  } else {
    call.Outcome = TAddinCallOutcome::Called;
    call.Result = entry();
  }
  // Only the returned number is kept, so call needs nothing from the library afterwards.
  FreeLibrary(library);
  return call;
}

}  // namespace zt
