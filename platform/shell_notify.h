#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace zt {

inline constexpr int32_t SHCNE_ASSOCCHANGED = 0x08000000;
inline constexpr uint32_t SHCNF_IDLIST = 0x0000;

// The emulated machine has no desktop shell to tell of changed associations; the calls are
// only counted, so that tests can see that the shell would have been told.
class ShellNotifications : public Service {
 public:
  int AssociationChanges() const { return associationChanges_; }
  void Notify(int32_t eventId) {
    if (eventId & SHCNE_ASSOCCHANGED) ++associationChanges_;
  }
  static std::unique_ptr<ShellNotifications> CreateHost(Platform&) {
    return std::make_unique<ShellNotifications>();
  }

 private:
  int associationChanges_ = 0;
};

inline void SHChangeNotify(int32_t eventId, uint32_t /*flags*/, const void* /*item1*/,
                           const void* /*item2*/) {
  PlatformService<ShellNotifications>().Notify(eventId);
}

}  // namespace zt
