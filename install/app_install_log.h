#pragma once

#include <initializer_list>
#include <string>

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/rtl.h"

namespace zt {

// The setup's log, in the product folder once the setup has finished.
inline constexpr const char* SInstallLogFile = "zt60inst.log";

// The log cannot be created.
ZT_DECLARE_EXCEPTION(EAppInstallLog, Exception);

// The log of the product's setup and of its uninstall: one dated line per step, so that a
// failed run can be examined afterwards. It is made in the temporary folder; when it goes it
// moves into FinalFolder (a finished install sets it), else it stays where it is until the
// next restart deletes it. One log of each kind at a time: the file is held without sharing.
class TAppInstallLog {
 public:
  // Creates the file ("zt60inst.log" or "zt60unin.log") anew and writes the first line.
  // Raises EAppInstallLog.
  explicit TAppInstallLog(bool IsInstall);
  // Writes the last line, closes the file and moves it or schedules its deletion. A failed
  // move is shown and never raised.
  virtual ~TAppInstallLog();
  TAppInstallLog(const TAppInstallLog&) = delete;
  TAppInstallLog& operator=(const TAppInstallLog&) = delete;

  // Appends one line at once. A line that cannot be written is lost without notice.
  void Log(const std::string& Text);
  void LogFmt(std::string_view Fmt, std::initializer_list<FormatArg> Args);

  const std::string& Kind() const { return kind_; }
  const std::string& TempFileName() const { return tempFileName_; }
  // Where the log goes when it is destroyed; '' (the start value) is nowhere.
  std::string FinalFolder;

 private:
  std::string kind_;
  FileHandle stream_;
  std::string tempFileName_;
};

// A log line: the local time as "dd-mm-yyyy hh:nn:ss", one blank, the text, CR LF.
std::string AppInstallLogLine(const std::string& Text);

}  // namespace zt
