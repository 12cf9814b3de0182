#pragma once

#include "platform/exception.h"

namespace zt {

// The product's own registry key or runtime library is missing.
ZT_DECLARE_EXCEPTION(EZentypNotInstalled, Exception);

}  // namespace zt
