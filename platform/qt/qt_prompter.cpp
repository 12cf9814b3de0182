#include "platform/qt/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "platform/qt/owned_windows.h"

namespace zt {
namespace {

struct ButtonMap {
  TMsgDlgBtn button;
  QMessageBox::StandardButton standard;
  int result;
};

// In the VCL's order of the buttons. Help is left out: a box has no help of its own here,
// and a QMessageBox closes on any button.
const ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
};

// What a title bar takes beside its caption: the window's icon and its buttons.
constexpr int kTitleBarAllowance = 120;

QMessageBox::Icon IconOf(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Warning:
      return QMessageBox::Warning;
    case PromptIcon::Error:
      return QMessageBox::Critical;
    case PromptIcon::Information:
      return QMessageBox::Information;
    case PromptIcon::Question:
      return QMessageBox::Question;
    case PromptIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

int QtPrompter::Ask(const Prompt& prompt) {
  QWidget* owner = OwnerForNewWindow(nullptr);
  QMessageBox box(owner);
  KeepWithOwner(&box, owner);
  box.setWindowTitle(QString::fromStdString(prompt.caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(prompt.text));
  box.setIcon(IconOf(prompt.icon));

  // mbAll and mbYesToAll would share one standard button; mbAll gets a button of its own.
  std::vector<std::pair<QAbstractButton*, int>> results;
  for (const ButtonMap& m : kButtons) {
    if (!prompt.buttons.Contains(m.button)) continue;
    QAbstractButton* b = m.button == mbAll
                             ? box.addButton(QObject::tr("&All"), QMessageBox::YesRole)
                             : box.addButton(m.standard);
    results.emplace_back(b, m.result);
  }
  if (results.empty()) results.emplace_back(box.addButton(QMessageBox::Ok), mrOk);

  // Escape and the title bar's close answer as the safe answer does, as with the VCL's Cancel.
  int safe = prompt.SafeAnswer();
  for (auto& [button, result] : results)
    if (result == safe) box.setEscapeButton(button);

  // At least as wide as its caption, with room for the title bar's icon and buttons: a short
  // text would otherwise cut the caption off. A message box sets its own size, so the width
  // goes in as a spacer across its layout.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    int width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                    .horizontalAdvance(box.windowTitle()) +
                kTitleBarAllowance;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }

  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (auto& [button, result] : results)
    if (button == clicked) return result;
  return safe;
}

void InstallQtPrompter() {
  Platform::Current().Replace<Prompter>(std::make_unique<QtPrompter>());
}

}  // namespace zt
