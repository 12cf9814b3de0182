#include "platform/qt/shell_file_info.h"

#include <QMimeDatabase>
#include <QString>

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"

namespace zt {
namespace {

// The type name is only shown: a registry store that cannot be read gives no name either.
std::string ClassesDefault(const std::string& key) {
  try {
    return ReadClassDefault(key);
  } catch (const Exception&) {
    return "";
  }
}

std::string RegisteredTypeName(const std::string& path) {
  const std::string extension = ExtractFileExt(path);
  if (extension.size() < 2) return "";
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
  if (flags != SHGFI_TYPENAME || !FileExists(path)) return 0;
  info.szTypeName = RegisteredTypeName(path);
  if (info.szTypeName.empty()) info.szTypeName = HostTypeName(path);
  return 1;
}

}  // namespace zt
