/*
 * Adds font files to Qt's application fonts and removes them again. Load returns the number of
 * families in the file, and ids_ keeps the id that Unload needs to remove it.
 */
#include "platform/qt/qt_fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>

#include "platform/fonts.h"

namespace zt {
namespace {

class QtFontResources : public FontResources {
 protected:
  int Load(const std::string& hostPath) override {
    auto it = ids_.find(hostPath);
    // A file already loaded is only counted again: a second id would overwrite the first, which
    // could then not be removed.
    if (it != ids_.end())
      return static_cast<int>(QFontDatabase::applicationFontFamilies(it->second).size());
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(hostPath));
    // A failed load stores nothing, so a later call tries the file again.
    if (id < 0) return 0;
    ids_[hostPath] = id;
    return static_cast<int>(QFontDatabase::applicationFontFamilies(id).size());
  }
  void Unload(const std::string& hostPath) override {
    auto it = ids_.find(hostPath);
    if (it == ids_.end()) return;
    QFontDatabase::removeApplicationFont(it->second);
    ids_.erase(it);
  }

 private:
  std::map<std::string, int> ids_;  // host path -> Qt's id of the added font
};

}  // namespace

void InstallQtFontResources() {
  Platform::Current().Replace<FontResources>(std::make_unique<QtFontResources>());
}

}  // namespace zt
