/*
 * Unpacks a package archive into a temporary folder that lives as long as its TPackageTempDir, and
 * finds the description among the entries.
 */
#include "core/package_archive.h"

#include "platform/paths.h"
#include "platform/rtl.h"
#include "platform/temp_files.h"
#include "platform/unzip.h"

namespace zt {

TPackageTempDir::TPackageTempDir() {
  if (GetTempPath().empty()) throw Exception("Unable to get temporary path.");
  std::string dir = CreateTempDir("ztp");
  if (dir.empty()) throw Exception("Unable to get create temporary directory.");
  // Set last: when the constructor throws, no destructor runs, and no folder has been made by
  // then.
  path_ = IncludeTrailingBackslash(dir);
}

TPackageTempDir::~TPackageTempDir() {
  RemoveTempDir(path_);  // failures of the clean-up are ignored
}

std::string UnzipPackage(TVCLUnZip& UnZip, const std::string& FileName,
                         const std::string& TempDir) {
  UnZip.ZipName = FileName;
  UnZip.DestDir = TempDir;
  UnZip.RecreateDirs = false;
  UnZip.OverwriteMode = TUZOverwriteMode::Always;
  UnZip.RetainAttributes = false;
  UnZip.DoAll = true;
  UnZip.ReadArchiveDirectory();
  // One unwritten entry is enough to refuse the archive, even if ztp.inf itself came out.
  if (UnZip.ExtractAll() < UnZip.EntryCount()) throw EUnZip(SUnzipFailed);
  for (int i = 0; i < UnZip.EntryCount(); ++i)
    if (LowerCase(UnZip.EntryFileName(i)) == "ztp.inf") return UnZip.EntryFileName(i);
  throw Exception("The file ztp.inf was not found in this archive.");
}

}  // namespace zt
