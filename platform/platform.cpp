/*
 * Builds the emulated machine's configuration from environment variables and keeps the
 * process-wide Platform that holds it. Platform::Current creates that object on demand through
 * PlatformConfig::FromEnvironment, unless Install has already put one in the shared slot. Machine,
 * ParamCount and ParamStr read the configuration through Current, so the first call to one of them
 * can trigger the environment read and its exceptions.
 */
#include "platform/platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/exception.h"

namespace zt {
namespace {

std::unique_ptr<Platform>& CurrentSlot() {
  static std::unique_ptr<Platform> current;
  return current;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

std::string UserName() {
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_name;
  std::string user = Env("USER");
  return user.empty() ? "user" : user;
}

// A short stable name for a prefix, so that two prefixes never share sockets or locks.
std::string PrefixId(const std::string& prefix) {
  // The multiplication wraps modulo 2^64. Changing either constant gives an existing prefix a
  // different runtime folder.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : prefix) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static const char digits[] = "0123456789abcdef";
  std::string id;
  // Sixteen steps from the top four bits down keep leading zeros, so the id is always 16 digits
  // long.
  for (int shift = 60; shift >= 0; shift -= 4)
    id += digits[(hash >> shift) & 15];
  return id;
}

std::string StripTrailingSlashes(std::string path) {
  // The size test keeps a lone "/", while "/a//" becomes "/a".
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

}  // namespace

OsVersionInfo OsVersionFromName(const std::string& name) {
  struct Row {
    const char* name;
    OsVersionInfo info;
  };
  static const Row rows[] = {
      {"win32s", {0, 3, 10, 0}},  {"95", {1, 4, 0, 950}},    {"98", {1, 4, 10, 1998}},
      {"me", {1, 4, 90, 3000}},   {"nt3", {2, 3, 51, 1057}}, {"nt4", {2, 4, 0, 1381}},
      {"2000", {2, 5, 0, 2195}},  {"xp", {2, 5, 1, 2600}},   {"2003", {2, 5, 2, 3790}},
      {"vista", {2, 6, 0, 6000}}, {"7", {2, 6, 1, 7601}},
  };
  std::string lower;
  for (char c : name)
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const Row& row : rows)
    if (lower == row.name) return row.info;
  throw Exception("ZENTYP_WINVER names no known system: \"" + name +
                  "\" (use 95, 98, me, nt3, nt4, 2000, xp, 2003, vista, 7 or win32s)");
}

PlatformConfig PlatformConfig::FromEnvironment() {
  PlatformConfig config;
  std::string prefix = Env("ZENTYP_PREFIX");
  if (prefix.empty()) {
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty()) data = HomeDir() + "/.local/share";
    prefix = data + "/zentyp";
  }
  // The default above makes an empty prefix impossible here, so prefix[0] exists. If getcwd fails,
  // the prefix stays relative.
  if (prefix[0] != '/') {
    char* cwd = getcwd(nullptr, 0);
    if (cwd) {
      prefix = std::string(cwd) + "/" + prefix;
      free(cwd);
    }
  }
  // Stripped before PrefixId hashes it, so that "/a" and "/a/" lead to the same runtime folder.
  config.prefixDir = StripTrailingSlashes(prefix);

  std::string runtime = Env("XDG_RUNTIME_DIR");
  if (runtime.empty()) runtime = "/tmp/zentyp-" + std::to_string(getuid());
  config.runtimeDir = StripTrailingSlashes(runtime) + "/zentyp/" + PrefixId(config.prefixDir);
  config.registryFile = config.prefixDir + "/registry.db";

  std::string winver = Env("ZENTYP_WINVER");
  config.version = OsVersionFromName(winver.empty() ? "xp" : winver);
  std::string rights = Env("ZENTYP_RIGHTS");
  if (!rights.empty() && rights != "user" && rights != "administrator")
    throw Exception("ZENTYP_RIGHTS must be \"user\" or \"administrator\", not \"" + rights + "\"");
  // An unset variable means administrator; the words are compared with case, unlike those of
  // ZENTYP_WINVER.
  config.administrator = rights != "user";
  config.hasDisplay = !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
  config.userName = UserName();
  return config;
}

Platform::Platform(PlatformConfig config) : config_(std::move(config)) {}
Platform::~Platform() = default;

Platform& Platform::Current() {
  auto& slot = CurrentSlot();
  // If FromEnvironment throws, the slot stays empty and the next call tries again.
  if (!slot) slot = std::make_unique<Platform>(PlatformConfig::FromEnvironment());
  return *slot;
}

std::unique_ptr<Platform> Platform::Install(std::unique_ptr<Platform> platform) {
  auto& slot = CurrentSlot();
  // After the swap the parameter owns the previous platform, which passes to the caller.
  // Installing null empties the slot, so the next Current() reads the environment again.
  std::swap(slot, platform);
  return platform;
}

const PlatformConfig& Machine() {
  return Platform::Current().Config();
}

int ParamCount() {
  return static_cast<int>(Machine().arguments.size());
}

std::string ParamStr(int index) {
  if (index == 0) return Machine().programPath;
  // With two arguments, index 2 reads arguments[1] and index 3 gives "".
  if (index < 0 || index > ParamCount()) return "";
  return Machine().arguments[index - 1];
}

}  // namespace zt
