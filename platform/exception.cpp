/*
 * Demangles an exception's runtime type name and cuts off its qualifying scopes.
 */
#include "platform/exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace zt {

std::string ExceptionClassName(const std::exception& e) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(e).name();
  // The demangler's buffer comes from malloc and is already copied; freeing null after a failure
  // does nothing.
  std::free(demangled);
  const size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace zt
