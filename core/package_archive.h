#pragma once

#include <string>

namespace zt {

class TVCLUnZip;

// The fresh temporary folder a package archive is unpacked into (by the installers and the
// package viewer): made in one step with the prefix "ztp" (mode 0700), and removed with
// everything in it when this goes, following no link, on every way out.
class TPackageTempDir {
 public:
  // Raises Exception "Unable to get temporary path." when the system has none, "Unable to get
  // create temporary directory." when the folder cannot be made.
  TPackageTempDir();
  ~TPackageTempDir();
  TPackageTempDir(const TPackageTempDir&) = delete;
  TPackageTempDir& operator=(const TPackageTempDir&) = delete;

  // With its trailing backslash.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Unpacks the archive FileName into TempDir as the installer and the viewer do: every entry
// flat, overwriting. Returns the name of the description, the first entry whose name in lower
// case is "ztp.inf". Raises the unzip message when a file was not written and
// "The file ztp.inf was not found in this archive." when there is no description.
std::string UnzipPackage(TVCLUnZip& UnZip, const std::string& FileName, const std::string& TempDir);

}  // namespace zt
