#pragma once

#include <string>

namespace zt {

// Every program of the prefix calls this once at start-up, after its Platform is installed.
// It holds a shared lock on "machine.lock" in the runtime folder for the rest of the program's
// life (for as long as its Platform lives). A program that finds no other program of the
// prefix running is the machine's start: it first carries out the operations scheduled for
// the next restart (CarryOutPendingOperations). Raises Exception when the runtime folder or
// its lock cannot be made.
void StartEmulatedMachine();

// What the system does at start, by the family of the emulated version: the NT family's
// "PendingFileRenameOperations" (then removed), the Windows 95 family's [rename] section of
// "wininit.ini" (which then becomes "wininit.bak"). Files are deleted, folders only when empty,
// renames carried out; failures are skipped, as at a real start. Done with the system's rights,
// as a start is.
void CarryOutPendingOperations();

}  // namespace zt
