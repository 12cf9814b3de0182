#pragma once

#include <string>

#include "forms/form.h"

class QFrame;
class QPushButton;

namespace zt {

// A window that shows one local HTML page, such as the product's licence.
class TfrmHTML : public TForm {
  Q_OBJECT

 public:
  explicit TfrmHTML(QWidget* owner);

  static constexpr int kMinWidth = 240, kMinHeight = 180;

  QFrame* panHTML;
  TWebBrowser* web;
  QPushButton* cmdOK;

  // Shows the file of a Windows path; a missing file leaves the window blank.
  void ShowFile(const std::string& fileName);
};

// The product's licence page "zlicence.htm" from the program's folder.
void ShowLicence(QWidget* owner);

inline constexpr const char* SLicenceCaption = "Quenderwick Zentyp Licence Details";
inline constexpr int kLicenceHelpContext = 1201;

}  // namespace zt
