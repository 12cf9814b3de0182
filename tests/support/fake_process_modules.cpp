/*
 * Answers process and module queries from the public `processes` list, which a test may change
 * between calls.
 */
#include "tests/support/fake_process_modules.h"

#include <algorithm>
#include <memory>

namespace zt::test {

std::vector<uint32_t> FakeProcessModules::ProcessIds() {
  std::vector<uint32_t> ids;
  for (const Process& p : processes)
    ids.push_back(p.id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool FakeProcessModules::Modules(uint32_t processId, std::vector<std::string>& modules) {
  // Cleared first, so an unknown or unopened process leaves no modules from an earlier call.
  modules.clear();
  for (const Process& p : processes) {
    if (p.id != processId) continue;
    if (!p.opens) return false;
    modules = p.modules;
    return true;
  }
  return false;
}

FakeProcessModules& InstallFakeProcessModules() {
  auto fake = std::make_unique<FakeProcessModules>();
  // Taken before the move, after which `fake` no longer points to the object.
  FakeProcessModules& ref = *fake;
  Platform::Current().Replace<ProcessModules>(std::move(fake));
  return ref;
}

}  // namespace zt::test
