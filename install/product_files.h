#pragma once

#include <string>

#include "platform/classes.h"

namespace zt {

// What the product's setup copied into the product folder, kept in the all-users product key
// so that the product uninstall deletes those files and leaves the other programs' files a
// shared folder holds.

// The names of the files (without folder) that this build's installation set copies: its
// description's [Files].
TStringList SetupFileNames();
// Adds a file the setup copied (its name without folder) to the record.
void RecordProductFile(const std::string& FileName);
// A product set up before the record existed gets one of the files that setup copied, as
// SetupFileNames gives them, so that the files a later setup copies add to those.
void StartProductFileRecord();
// The product's own files: those recorded or, without a record, SetupFileNames; with either,
// the setup's log "zt60inst.log".
TStringList ProductFileNames();

}  // namespace zt
