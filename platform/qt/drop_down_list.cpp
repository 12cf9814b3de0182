#include "platform/qt/drop_down_list.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>

namespace zt {
namespace {

// The host style in all but where the list opens.
class DropDownListStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void DropDownBelow(QComboBox* combo) {
  // One style for every box, owned by the application, so that it outlives them all.
  static QPointer<DropDownListStyle> style;
  if (!style) {
    style = new DropDownListStyle;
    style->setParent(qApp);
  }
  combo->setStyle(style);
}

}  // namespace zt
