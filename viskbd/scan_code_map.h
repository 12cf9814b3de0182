#pragma once

// The scan codes of a US keyboard by virtual-key code, and the code of a scan code. The
// platform's key services use the same table, so it lives there.
#include "platform/scan_codes.h"
