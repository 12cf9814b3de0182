/*
 * Finds the type name of an existing file, first in the registry's class keys, then in the host's
 * MIME database. An empty string from RegisteredTypeName means no name was found and leads on to
 * HostTypeName.
 */
#include "platform/qt/shell_file_info.h"

#include <QMimeDatabase>
#include <QString>

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"

namespace zt {
namespace {

// The default value of a key under HKEY_CLASSES_ROOT, when it is a string. Other programs
// write these keys: anything unexpected counts as no value.
std::string ClassesDefault(const std::string& key) {
  // Ends the nested lookup in RegisteredTypeName when the extension has no class.
  if (key.empty()) return "";
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (!reg.OpenKeyReadOnly(key)) return "";
    const TRegDataType type = reg.GetDataType("");
    if (type != TRegDataType::rdString && type != TRegDataType::rdExpandString) return "";
    return reg.ReadString("");
  } catch (const Exception&) {
    return "";
  }
}

std::string RegisteredTypeName(const std::string& path) {
  const std::string extension = ExtractFileExt(path);
  if (extension.size() < 2) return "";
  // The inner call gives the extension's class, the outer one that class's description: ".txt" to
  // "txtfile" to "Text Document", say.
  return ClassesDefault(ClassesDefault(extension));
}

std::string HostTypeName(const std::string& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(HostPath(path)));
  if (!type.isValid() || type.isDefault()) return "";
  return type.comment().toStdString();
}

}  // namespace

uintptr_t SHGetFileInfo(const std::string& path, uint32_t, SHFILEINFO& info, unsigned flags) {
  info = SHFILEINFO();
  // Flags must equal SHGFI_TYPENAME exactly; combined with another flag it gives 0 and a cleared
  // info.
  if (flags != SHGFI_TYPENAME || !FileExists(path)) return 0;
  info.szTypeName = RegisteredTypeName(path);
  if (info.szTypeName.empty()) info.szTypeName = HostTypeName(path);
  // Success even if both lookups left the name empty.
  return 1;
}

}  // namespace zt
