#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/exception.h"

namespace zt {

// A help file that cannot be read, or an address that names nothing in it.
ZT_DECLARE_EXCEPTION(EHelpFile, Exception);

// The product's help file: a zip archive of HTML pages (and their images) under relative
// names such as "context/zentyp_usage.html". The whole archive is read and checked when it
// is opened; pages are then looked up without regard to case, as the help viewer did.
class HelpFile {
 public:
  static constexpr size_t kMaxFileSize = 32u << 20;
  static constexpr size_t kMaxEntries = 4096;
  static constexpr size_t kMaxEntrySize = 8u << 20;
  static constexpr size_t kMaxTotalSize = 64u << 20;

  // Reads a help file from its bytes; raises EHelpFile on anything malformed.
  static HelpFile FromBytes(const std::string& bytes);
  // Reads the help file at a host path; raises EHelpFile.
  static HelpFile Open(const std::string& hostPath);

  bool HasPage(const std::string& name) const;
  // The bytes of a page; raises EHelpFile when there is none of that name. A leading "/" is
  // allowed, as in help addresses.
  const std::string& Page(const std::string& name) const;
  std::vector<std::string> PageNames() const;

 private:
  std::map<std::string, std::pair<std::string, std::string>> pages_;  // lower-case name
};

// A help address "mk:@MSITStore:<file>::<page>", as the program asks the viewer for a page.
struct HelpAddress {
  std::string file;  // Windows path of the help file
  std::string page;  // page name without its leading "/"
};
// Splits an address; raises EHelpFile when it is not of that form or the page name is not
// a plain relative name.
HelpAddress ParseHelpAddress(const std::string& address);

}  // namespace zt
