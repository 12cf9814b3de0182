#pragma once

#include <string>

#include "install/status_codes.h"

namespace zt {

// Registers an add-in by its register export; with ifInPackage also records the package it
// came with. Shows nothing: every failure is isFailed.
TInstallStatus InstallAddin(const std::string& fileName, const std::string& packageName,
                            TInstallFlags flags);
// Whether the add-in wants to be offered on this system: its should-register export, true
// when it has none, false when the file does not load.
bool AddinShouldRegister(const std::string& fileName);
// The same question to the first add-in (".zta") of a package archive, unpacked alone into a
// temporary folder that is removed again; true when the package holds none, false when the
// archive or the add-in cannot be unpacked.
bool PackageAddinShouldRegister(const std::string& packageFile);

}  // namespace zt
