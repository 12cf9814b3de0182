#pragma once

#include <QRect>
#include <string>

#include "forms/form.h"
#include "platform/qt/string_grid.h"

class QPainter;
class QPushButton;

namespace zt {

class TTimer;

// Chooses the Windows layout the runtime uses under its keyboards ("underlying layout" of the
// user's product key), or the default layout. Lists the machine's layouts but the product's
// own, greys those whose file is missing, and finds a layout by the first letters typed.
class TfrmUnderlyingLayout : public TForm {
  Q_OBJECT

 public:
  explicit TfrmUnderlyingLayout(QWidget* owner);

  TLabel* Label1;
  TStringGrid* gridKeyboards;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  TLabel* lblKeyboardNotInstalled;
  TTimer* tmrResetLookup;

  // The type-ahead prefix, upper-cased; '' when none is in progress.
  std::string FLookup;

  void FormCreate();
  void gridKeyboardsKeyPress(QObject* sender, char32_t& key);
  void tmrResetLookupTimer(QObject* sender);
  void gridKeyboardsClick(QObject* sender);
  void gridKeyboardsDrawCell(QObject* sender, int col, int row, const QRect& rect,
                             TGridDrawState state, QPainter& canvas);
  void gridKeyboardsDblClick(QObject* sender);
  void cmdOKClick();

 private:
  void InvalidateCell(int col, int row);
};

}  // namespace zt
