#pragma once

#include <string>

namespace zt {

class TAppInstallLog;

// Moves the settings of version 5.0 into the 6.0 layout. The keyboards stay where 5.0 put
// them; only their records are rewritten, and the description of one that came from a
// package is rewritten in the 6.0 layout.
//
// The migration runs at every start, so it never stops the program: each keyboard, and the
// copy of the values, is migrated on its own; one that fails is shown (and written to Log
// when given), stays in the 5.0 key and does not keep the others from being migrated. A
// keyboard that failed is marked so in its 5.0 subkey ("zentyp not migrated"): later runs
// pass it over without a message (Log says so), until one asked to try Again ("-m") does.
// Each piece carried over leaves the 5.0 key at once, and the 5.0 key goes when nothing is
// left in it to carry over, so a later run never copies old values over newer settings. Both
// return True.

// The all-users part (during the product setup): "root keyboard admin path" and the
// keyboards.
bool MigrateLocalMachine(TAppInstallLog* Log = nullptr);
// The current user's part: every value of a type the registry model reads, and the
// keyboards with their active entries.
bool MigrateCurrentUser(TAppInstallLog* Log = nullptr, bool Again = false);
// One keyboard record of the 5.0 key of the given root; raises when it cannot be migrated,
// having written nothing to the registry then.
void MigrateKeyboard(bool AllUsers, const std::string& Name);

}  // namespace zt
