#pragma once

#include <string>

namespace zt {

// The product itself: its setup and its uninstall.

// The runtime runs: its mutex exists.
bool IsRuntimeRunning();
// The installed runtime library cannot be opened for exclusive reading and writing: some
// program has it loaded or open, or it may not be replaced. False when the product or the
// library is not installed. An unexpected failure is shown first and counts as in use.
bool IsRuntimeDllLocked();
// The programs that have the runtime library loaded, one line each (FindProcessesUsingFile).
void ListRuntimeDllUsers(std::string& Text);
// Deletes the current user's Run value "zentyp.exe"; nothing when it is missing.
void RemoveRuntimeRunEntry();

// Opens the setup wizard once the runtime and its library are free; Silent installs without
// showing it. Returns the wizard's result: mrOk when the product was installed, else
// mrCancel (also when the runtime or its library kept the setup from starting).
int ProductInstall(bool Silent, bool CreateStartMenu);

// Removes every package, keyboard and add-in, then the product's registry records, file
// associations, files and Start Menu folder, logging each step in "zt60unin.log" in the
// temporary folder, and hands the running program and the libraries it holds to the
// clean-up program. Silent shows no confirmation and keeps the fonts. True when it ran to
// its end; false when the runtime runs or the user cancelled. An exception is logged and
// passes on; the clean-up program is not started then.
bool ProductUninstall(bool Silent);

}  // namespace zt
