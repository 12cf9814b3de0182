#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace zt {

// What the emulated GetVersionEx reports.
struct OsVersionInfo {
  uint32_t platformId = 2;  // 0 Win32s, 1 Windows 9x, 2 NT
  uint32_t major = 5;
  uint32_t minor = 1;
  uint32_t build = 2600;
};

// Maps a ZENTYP_WINVER word (95, 98, me, nt3, nt4, 2000, xp, 2003, vista, 7, win32s) to what
// that system reports. Unknown words raise Exception.
OsVersionInfo OsVersionFromName(const std::string& name);

// Everything the emulated machine is made from. FromEnvironment reads ZENTYP_PREFIX,
// ZENTYP_WINVER, ZENTYP_RIGHTS and the display variables; tests fill one by hand.
struct PlatformConfig {
  std::string prefixDir;     // host folder of the prefix (absolute)
  std::string runtimeDir;    // per-user folder for window sockets and mutex locks (mode 0700)
  std::string registryFile;  // host path of the registry store; empty: a private in-memory one
  OsVersionInfo version;
  bool administrator = true;
  bool hasDisplay = false;
  std::string userName;
  std::string programPath;  // Windows path of the running program, as ParamStr(0) gives it
  std::vector<std::string> arguments;  // ParamStr(1..n), already in the program's own form

  static PlatformConfig FromEnvironment();
};

// A service of the platform: one abstract class per kind of service, each with a host
// implementation made on first use (S::CreateHost) and fakes that tests put in its place.
class Service {
 public:
  virtual ~Service() = default;
};

// The process-wide emulated machine. Services are created lazily, so a program pays only for
// what it uses, and a test swaps a whole Platform (see tests/support/scoped_platform.h).
class Platform {
 public:
  explicit Platform(PlatformConfig config);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // The current platform; made from the environment on first use when none was installed.
  static Platform& Current();
  // Makes `platform` current and returns the one it replaces (which may be null).
  static std::unique_ptr<Platform> Install(std::unique_ptr<Platform> platform);

  const PlatformConfig& Config() const { return config_; }
  PlatformConfig& MutableConfig() { return config_; }

  // The service of class S, made by S::CreateHost(*this) on first use.
  template <class S>
  S& Get() {
    auto it = services_.find(typeid(S));
    if (it == services_.end()) it = services_.emplace(typeid(S), S::CreateHost(*this)).first;
    return static_cast<S&>(*it->second);
  }
  // Puts `service` in place of the service of class S.
  template <class S>
  void Replace(std::unique_ptr<S> service) {
    services_[typeid(S)] = std::move(service);
  }
  template <class S>
  bool Has() const {
    return services_.count(typeid(S)) != 0;
  }

 private:
  PlatformConfig config_;
  std::map<std::type_index, std::unique_ptr<Service>> services_;
};

// Shorthands for the system code.
template <class S>
S& PlatformService() {
  return Platform::Current().Get<S>();
}
const PlatformConfig& Machine();

// The process arguments, as the VCL's ParamCount/ParamStr give them: ParamStr(0) is the
// program's own Windows path.
int ParamCount();
std::string ParamStr(int index);

}  // namespace zt
