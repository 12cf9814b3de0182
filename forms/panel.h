#pragma once

#include <QFrame>

namespace zt {

// How a panel's edge is drawn.
enum TPanelBevel {
  bvNone,
  bvLowered,  // a sunken one-pixel frame all round
  bvTopLine,  // one etched line along the top, dividing the panel from what is above it
};

// A container of controls in the parent's colour, which its children can align to
// (forms/align.h). A lowered bevel takes room from the area its aligned children share;
// the top line does not.
class TPanel : public QFrame {
 public:
  TPanel(QWidget* parent, const char* name, TPanelBevel bevel = bvNone);

  void SetBevel(TPanelBevel bevel);
  TPanelBevel Bevel() const { return bevel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TPanelBevel bevel_ = bvNone;
};

}  // namespace zt
