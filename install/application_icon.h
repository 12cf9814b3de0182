#pragma once

#include <memory>

#include "platform/platform.h"

namespace zt {

// The application's icon, chosen by the program's icon resource number. The shell puts the
// real one in place at start-up (it draws the program's icons); without it the number is
// only kept, which is all a program without windows or a test needs.
class ApplicationIcon : public Service {
 public:
  virtual void Set(int iconResId) { current = iconResId; }
  int current = 0;

  static std::unique_ptr<ApplicationIcon> CreateHost(Platform&) {
    return std::make_unique<ApplicationIcon>();
  }
};

// The application's icon becomes the program's icon resource IconResId.
inline void SetApplicationIcon(int iconResId) {
  PlatformService<ApplicationIcon>().Set(iconResId);
}

}  // namespace zt
