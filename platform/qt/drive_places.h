#pragma once

class QFileDialog;

namespace zt {

// Puts the machine's drives among a file dialog's side-bar places, named as the program's
// paths name them: "C:" (the prefix's drive_c) and "Z:" (the host's root). The dialog lists
// host folders, whose names alone would not say which drive the edit boxes mean.
void AddDrivePlaces(QFileDialog& dialog);

}  // namespace zt
