#pragma once

#include <QImage>
#include <set>
#include <string>
#include <string_view>

#include "viskbd/model/visual_keyboard.h"
#include "viskbd/visual_keyboard_parameters.h"

namespace zt {

// One cell of the keyboard as the web page draws it.
struct THTMLKey {
  int Col;
  int Row;
  int Width;  // in quarter keys: the column span over the 60 spacer columns
  std::string_view Name;
  bool Gap;
  bool Control;
  int VK;  // 0 for gaps and control cells
};

// The 60 cells of the page's keyboard, row by row in writing order.
extern const THTMLKey HTMLKeys[60];

// Writes a visual keyboard as a web page: for each shift state of each key set a table of
// the keyboard, with a folder of the page's name that holds the style sheet and the images.
class TVisualKeyboardExportHTML : public TVisualKeyboardExport {
 public:
  // The key-cap bitmap of `keyBitmapInfo` stays the caller's.
  TVisualKeyboardExportHTML(TVisualKeyboard* keyboard, const TKeyBitmapInfo& keyBitmapInfo);

  // Writes the page `fileName` and its folder, asking before it empties an existing folder.
  void ExportToFile(const std::string& fileName) override;
  // Whether the last ExportToFile wrote the page: false when the user cancelled at one of its
  // questions, so that callers do not open or print a page this export did not write.
  bool Written() const { return written_; }

 private:
  void WriteStyleSheet(const std::string& fileName);
  void WriteShiftStateTable(std::string& page, const std::string& folder,
                            std::string_view stateName, int shift, bool unicode);
  void DrawKeyImage(QImage& image, int width);
  static std::string SpacerCells();

  TKeyBitmapInfo KeyBitmapInfo;
  TKeyBtnParameters parameters_;
  std::string folderUrl_;  // the page's folder as a relative URL segment
  // The key widths whose image this export has written (or found in the folder already).
  std::set<int> keyImagesWritten_;
  bool written_ = false;
};

// Whether a page of this name gets a folder of its own: a name without its extension that is
// empty, "." or ".." would make the page's folder its own folder or the parent, which the
// export empties. Otherwise `message` says why the name cannot be used.
bool IsUsableWebPageName(const std::string& fileName, std::string& message);

// The page's folder name as one relative URL path segment: every byte but ASCII letters,
// digits and "-._~" percent-encoded.
std::string UrlPathSegment(std::string_view name);
// Text with "&", "<", ">" and '"' replaced by their character entities.
std::string HtmlEscape(std::string_view text);
// A font family for the style sheet: a plain name as it stands, any other as a quoted CSS
// string, so that no name can end its declaration.
std::string CssFontFamily(std::string_view name);

}  // namespace zt
