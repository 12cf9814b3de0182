#pragma once

#include <string>

namespace zt {

// Whether a file is in use, that is whether opening it for exclusive reading and writing would
// fail: some process of this user (the calling one included, since Windows refuses an exclusive
// open beside any open handle) holds it open or has it mapped. Processes of other users cannot
// be seen and do not count. False for a file that does not exist.
bool IsFileInUse(const std::string& fileName);

}  // namespace zt
