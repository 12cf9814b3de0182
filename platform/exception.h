#pragma once

#include <stdexcept>
#include <string>

namespace zt {

// The one base class of the program's failures. It carries an English message that callers
// show as it is; derived classes only name the kind of failure.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Declares a failure class that adds nothing but its name.
#define ZT_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  }

// The class of an exception as a log names it: its own name without namespaces
// ("EAppInstallLog", "bad_alloc").
std::string ExceptionClassName(const std::exception& e);

// A registry, file or other system call that failed where the caller cannot go on.
ZT_DECLARE_EXCEPTION(ESystemError, Exception);

}  // namespace zt
