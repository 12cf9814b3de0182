/*
 * Defines the one shared path string, which starts out empty.
 */
#include "core/shell_path.h"

namespace zt {
std::string ZTShellPath;
}
