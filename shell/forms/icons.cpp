#include "shell/forms/icons.h"

#include <QFile>
#include <QString>

// The icons are compiled into this static library; a library's resources are registered by
// hand, or the linker leaves them out.
static void InitProgramIcons() {
  Q_INIT_RESOURCE(icons);
}

namespace zt {

QIcon ProgramIcon(int resId) {
  static const bool registered = (InitProgramIcons(), true);
  (void)registered;
  const QString base = QStringLiteral(":/icons/%1").arg(resId);
  if (resId < 1 || resId > kProgramIconCount || !QFile::exists(base + ".png")) return {};
  QIcon icon;
  icon.addFile(base + ".png", QSize(32, 32));
  icon.addFile(base + "-16.png", QSize(16, 16));
  return icon;
}

QIcon ProgramIconAt(int index) {
  return ProgramIcon(index + 1);
}

}  // namespace zt
