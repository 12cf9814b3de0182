#pragma once

#include <QImage>
#include <QWidget>
#include <string>

namespace zt {

// A picture on a form: drawn at its own size from the top left corner, or stretched over
// the whole control.
class TImage : public QWidget {
 public:
  TImage(QWidget* parent, const char* name);

  void SetStretch(bool stretch);
  bool Stretch() const { return stretch_; }
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  bool Empty() const { return picture_.isNull(); }

  // Loads the picture from the file of a Windows path. The file comes from outside (a
  // package's picture): one that is too large or that Qt's decoders cannot read gives False
  // and leaves the control empty.
  bool LoadFromFile(const std::string& fileName);

  // Larger files and pictures are not decoded.
  static constexpr size_t kMaxFileSize = 16 * 1024 * 1024;
  static constexpr int kMaxSide = 8192;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool stretch_ = false;
  QImage picture_;
};

}  // namespace zt
