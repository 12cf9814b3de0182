#pragma once

#include <set>
#include <string>
#include <vector>

class QWidget;

namespace zt::test {

// What the user reads of the texts of `window`, judged from each control's text, font metrics
// and geometry, for every label, one-line edit, list row and memo the window shows now. A text
// fits its control, inside every control around it, or it follows the eliding rule: the shown
// text is as much of the start as fits, ending in "...", and the tooltip shows the whole text
// (an edit with a link shows the link instead). A memo wraps its lines and shows two whole
// lines at least (one when its text has one). Grids are not judged: they draw their cells
// clipped. Returns one line per control that breaks the rule.
std::vector<std::string> TextsThatDoNotFit(QWidget& window);

// Of `names`, those that no control of `window` shows literally: each must be the whole text,
// or part of it, of a label shown as plain text without a mnemonic, an edit or a list row.
std::vector<std::string> NamesNotShownLiterally(QWidget& window,
                                                const std::vector<std::string>& names);

// Both checks as test failures, with `where` naming the window or page.
void ExpectTextsShown(QWidget& window, const std::string& where,
                      const std::vector<std::string>& names = {});

// Names a window shows on one of its pages or in one of its states at least.
class NamesOnSomePage {
 public:
  explicit NamesOnSomePage(const std::vector<std::string>& names);
  // Notes the names `window` shows literally now.
  void Look(QWidget& window);
  // A test failure for each name that no look found.
  void ExpectAllSeen(const std::string& where) const;

 private:
  std::vector<std::string> names_;
  std::set<std::string> unseen_;
};

}  // namespace zt::test
