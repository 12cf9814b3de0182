/*
 * Dialog that lists the session's input locales and lets the user add or remove one. The choice of
 * layouts is filled once, in the constructor, while the loaded list is rebuilt from the session
 * after each change. Both lists carry the numeric id or handle as item data, so the click handlers
 * never parse the text shown.
 */
#include "tools/ztinput/input_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/keyboard_layouts.h"
#include "platform/rtl.h"
#include "tools/ztinput/input_layouts.h"

namespace zt::input {

TInputSettingsWindow::TInputSettingsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("frmInputSettings");
  setWindowTitle("Text Services and Input Languages");
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Installed input languages:", this), 0, 0, 1, 2);
  lstLoaded = new QListWidget(this);
  lstLoaded->setObjectName("lstLoaded");
  layout->addWidget(lstLoaded, 1, 0, 3, 1);
  cmdRemove = new QPushButton("&Remove", this);
  cmdRemove->setObjectName("cmdRemove");
  layout->addWidget(cmdRemove, 1, 1);
  layout->addWidget(new QLabel("Layout to add:", this), 4, 0, 1, 2);
  cbLayouts = new QComboBox(this);
  cbLayouts->setObjectName("cbLayouts");
  layout->addWidget(cbLayouts, 5, 0);
  cmdAdd = new QPushButton("A&dd", this);
  cmdAdd->setObjectName("cmdAdd");
  layout->addWidget(cmdAdd, 5, 1);
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  cmdClose->setDefault(true);
  layout->addWidget(cmdClose, 6, 1);

  // The id follows the name in eight hexadecimal digits, which tells apart layouts with equal
  // names: 0x409 shows as 00000409.
  for (const MachineLayout& l : MachineLayouts())
    cbLayouts->addItem(QString::fromStdString(l.text + " (" + IntToHex(l.id, 8) + ")"), l.id);
  connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAddClick(); });
  connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemoveClick(); });
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(lstLoaded, &QListWidget::currentRowChanged, this,
          [this](int row) { cmdRemove->setEnabled(row >= 0 && lstLoaded->count() > 1); });
  resize(420, 320);
  Refresh();
}

void TInputSettingsWindow::Refresh() {
  lstLoaded->clear();
  for (HKL hkl : GetKeyboardLayoutList()) {
    // Passing the list to the constructor appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(QString::fromStdString(InputLayoutName(hkl)), lstLoaded);
    item->setData(Qt::UserRole, hkl);
  }
  lstLoaded->setCurrentRow(lstLoaded->count() > 0 ? 0 : -1);
  // Windows keeps one layout at least.
  cmdRemove->setEnabled(lstLoaded->count() > 1);
}

void TInputSettingsWindow::cmdAddClick() {
  // The index is -1 when the machine has no named layout to offer.
  if (cbLayouts->currentIndex() < 0) return;
  AddInputLayout(cbLayouts->currentData().toUInt());
  Refresh();
}

void TInputSettingsWindow::cmdRemoveClick() {
  QListWidgetItem* item = lstLoaded->currentItem();
  if (!item || lstLoaded->count() <= 1) return;
  // The result is not needed: Refresh reads the session again and shows the locale if it is still
  // loaded.
  RemoveInputLayout(item->data(Qt::UserRole).toUInt());
  Refresh();
}

}  // namespace zt::input
