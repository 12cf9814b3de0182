#pragma once

#include "forms/form.h"

class QCheckBox;
class QPushButton;

namespace zt {

// The question whether the program should take back the .ztp and .ztx file types.
class TfrmRegist : public TForm {
  Q_OBJECT

 public:
  explicit TfrmRegist(QWidget* owner);

  TLabel* lblQuestion;
  QCheckBox* chkDontAsk;
  QPushButton* cmdYes;
  QPushButton* cmdNo;
  QPushButton* cmdCancel;
};

}  // namespace zt
