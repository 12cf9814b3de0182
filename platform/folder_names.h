#pragma once

#include <string>

namespace zt {

// Names are found without regard to case by looking through the folder that should hold them.
// An operation that makes or removes many files in one folder opens a TFolderNamesScope: for
// as long as it lives, each folder is read once, at its first lookup, and its names are then
// kept right by the file layer's own creates, renames and deletes, so a lookup costs the same
// in a folder of a thousand files as in an empty one. Scopes nest; what was read is forgotten
// when the outermost one ends, so nothing read in one operation is trusted in the next. Within
// a scope, a name another program makes in a folder already read is found in its exact case
// only. The state is the thread's own.
class TFolderNamesScope {
 public:
  TFolderNamesScope();
  ~TFolderNamesScope();
  TFolderNamesScope(const TFolderNamesScope&) = delete;
  TFolderNamesScope& operator=(const TFolderNamesScope&) = delete;

 private:
  bool outermost_;
};

// The entry of host folder `dir` that is `name`: `name` itself when that exists, else an entry
// differing from it only in case, else `name` (a name to be made).
std::string FindFolderEntry(const std::string& dir, const std::string& name);
// Tell the names kept for the scope that the host path now exists, or no longer does (a folder
// with all it held, its own names forgotten too). Without a scope they do nothing.
void NoteCreated(const std::string& hostPath);
void NoteRemoved(const std::string& hostPath);

}  // namespace zt
