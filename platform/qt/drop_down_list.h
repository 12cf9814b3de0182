#pragma once

class QComboBox;

namespace zt {

// Makes a combo box drop its list down as a Windows drop-down list does: below the box (above
// it where the screen has no room below), at most its maximum of visible rows high, with the
// current item scrolled into view. Some host styles open the list over the current item
// instead, as high as the screen, whatever the maximum says.
void DropDownBelow(QComboBox* combo);

}  // namespace zt
