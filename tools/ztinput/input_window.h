#pragma once

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

namespace zt::input {

// The input-language settings: the user's loaded layouts, a layout of the machine to add and
// the loaded one to remove. Each change is made at once, as Control Panel's applet does; the
// program that opened it sees it when it is activated again.
class TInputSettingsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TInputSettingsWindow(QWidget* parent = nullptr);

  QListWidget* lstLoaded;
  QComboBox* cbLayouts;
  QPushButton* cmdAdd;
  QPushButton* cmdRemove;
  QPushButton* cmdClose;

  void Refresh();
  void cmdAddClick();
  void cmdRemoveClick();
};

}  // namespace zt::input
