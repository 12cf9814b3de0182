#pragma once

#include <initializer_list>
#include <string>

class QPushButton;
class QWidget;

namespace zt {

class TCheckBox;
class TEdit;
class TLabel;

// Controls of the configuration window's pages, placed in the client area of their page or
// group box. A label with a width and height is fixed in size and word-wrapped.
TLabel* NewPageLabel(QWidget* parent, const char* name, int left, int top,
                     const std::string& caption, int width = 0, int height = 0);
QPushButton* NewPageButton(QWidget* parent, const char* name, const std::string& caption, int left,
                           int top, int width, int height);
// A detail row's value: a read-only edit of one line.
TEdit* NewDetailEdit(QWidget* parent, const char* name, int left, int top, int width);
// Check boxes side by side from `left`, each as wide as its caption needs, within `width`.
void PlaceInRow(std::initializer_list<TCheckBox*> boxes, int left, int top, int width);

inline constexpr const char* SRebootToUninstall =
    "You must reboot to complete the uninstall.  Reboot now?";

// Whether the user may change what is installed for all users. A product without its
// all-users key while the user still has keyboards or add-ins of his own means no: the
// window opens and the user's own items stay usable.
bool IsAdministratorForPages();

}  // namespace zt
