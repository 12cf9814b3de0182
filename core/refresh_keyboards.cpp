/*
 * Loads first, because against an empty list every active entry would look stale.
 */
#include "core/refresh_keyboards.h"

#include "core/reg_keyboards.h"

namespace zt {

void RefreshKeyboards() {
  TRegKeyboardList list;
  list.Load();
  list.RemoveStaleAndSave();
}

}  // namespace zt
