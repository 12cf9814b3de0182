/*
 * Draws a picture on a widget and loads it from a file, checking the file's size and the picture's
 * declared size before decoding. Setting a picture only schedules a repaint; paintEvent draws it
 * later.
 */
#include "forms/image.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "platform/files.h"

namespace zt {

TImage::TImage(QWidget* parent, const char* name) : QWidget(parent) {
  setObjectName(name);
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

bool TImage::LoadFromFile(const std::string& fileName) {
  // Cleared first, so that each failing return below leaves no earlier picture on show.
  picture_ = QImage();
  update();
  std::string bytes;
  if (!ReadFileBytes(fileName, kMaxFileSize, bytes)) return false;
  QByteArray data = QByteArray::fromStdString(bytes);
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The size is in the header: a picture that claims to be huge is not decoded at all.
  const QSize size = reader.size();
  // A header that yields no size is refused as well; a side of exactly kMaxSide still passes.
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) return false;
  QImage picture = reader.read();
  if (picture.isNull()) return false;
  SetPicture(picture);
  return true;
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (stretch_)
    p.drawImage(rect(), picture_);
  else
    p.drawImage(0, 0, picture_);
}

}  // namespace zt
