#include "platform/qt/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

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
  QMessageBox box(QApplication::activeWindow());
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
