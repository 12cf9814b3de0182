#include "install/app_install_log.h"

#include <ctime>

#include "core/system_services.h"
#include "core/version_info.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/temp_files.h"

namespace zt {
namespace {

const char* const SLogFileUninstall = "zt60unin.log";

}  // namespace

std::string AppInstallLogLine(const std::string& Text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // A stamp with a four-digit year takes 19 characters and a terminator, which fits.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%d-%m-%Y %H:%M:%S", &local);
  return std::string(stamp) + " " + Text + "\r\n";
}

TAppInstallLog::TAppInstallLog(bool IsInstall) : kind_(IsInstall ? "install" : "uninstall") {
  std::string temp = GetTempPath();
  if (temp.empty())
    throw EAppInstallLog("Unable to create log file: " + SysErrorMessage(GetLastError()));
  tempFileName_ =
      IncludeTrailingBackslash(temp) + (IsInstall ? SInstallLogFile : SLogFileUninstall);
  stream_ = CreateFileUnshared(tempFileName_);
  if (!stream_.Valid())
    throw EAppInstallLog("Unable to create log file: " + SysErrorMessage(GetLastError()));
  LogFmt("Zentyp %s %s started.", {GetVersionString(), kind_});
}

TAppInstallLog::~TAppInstallLog() {
  try {
    LogFmt("Zentyp %s %s ended.  See previous messages for status.", {GetVersionString(), kind_});
    stream_.Close();
    if (FinalFolder.empty() || !DirectoryExists(FinalFolder)) {
      // A cancelled first install removed the folder: the log stays where it can be read.
      DeleteFileOnReboot(tempFileName_);
      return;
    }
    const std::string destination = IncludeTrailingBackslash(FinalFolder) + SInstallLogFile;
    const std::string where = ").  The " + kind_ + " log file is at: " + tempFileName_;
    if (FileExists(destination) && !DeleteFile(destination)) {
      ShowMessage("Unable to move log file to final location (Error: -1" + where);
      DeleteFileOnReboot(tempFileName_);
    } else if (!MoveFile(tempFileName_, destination)) {
      const uint32_t error = GetLastError();
      ShowMessage("Unable to move log file to final location (Error: " + IntToStr(error) + " " +
                  SysErrorMessage(error) + where);
      DeleteFileOnReboot(tempFileName_);
    }
  } catch (const std::exception&) {
    // Nothing may leave a destructor; the log is in the temporary folder either way.
  }
}

void TAppInstallLog::Log(const std::string& Text) {
  // Straight to the file: a run that ends abruptly still leaves every line written so far.
  stream_.Write(AppInstallLogLine(Text));
}

void TAppInstallLog::LogFmt(std::string_view Fmt, std::initializer_list<FormatArg> Args) {
  Log(Format(Fmt, Args));
}

}  // namespace zt
