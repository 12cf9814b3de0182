#include "shell/forms/icons.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QSvgRenderer>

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
  // Larger sizes from the drawing, so that the icon stays sharp at twice the scale and in
  // the task bar; the small ones are drawn by hand for their size.
  QSvgRenderer drawing(base + ".svg");
  if (drawing.isValid()) {
    for (int size : {48, 64, 128, 256}) {
      QPixmap pixmap(size, size);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      drawing.render(&painter);
      painter.end();
      icon.addPixmap(pixmap);
    }
  }
  return icon;
}

void SetApplicationIcon() {
  QApplication::setWindowIcon(ProgramIcon(1));
}

QIcon ProgramIconAt(int index) {
  return ProgramIcon(index + 1);
}

}  // namespace zt
