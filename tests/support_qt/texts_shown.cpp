/*
 * Judges from widget geometry and font metrics whether a window's texts can be read, without
 * looking at pixels. Shown() picks the controls of each kind, a Check function per kind measures
 * them, and CheckInsideParents and CheckElided hold the rules that several kinds share; the
 * findings gather as lines in one `problems` vector. A second path collects the texts shown
 * literally and searches them for given names, either at once or over several looks with
 * NamesOnSomePage. The widgets are only read, so they must already hold the text and layout to be
 * judged.
 */
#include "tests/support_qt/texts_shown.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "forms/controls.h"
#include "forms/edit.h"
#include "forms/list_boxes.h"

namespace zt::test {
namespace {

// Three full stops, not the single ellipsis character U+2026: a text elided with that one fails
// CheckElided.
const QString kEllipsis = QStringLiteral("...");

std::string Name(const QWidget* w) {
  const QString name = w->objectName();
  return std::string(w->metaObject()->className()) +
         (name.isEmpty() ? "" : " " + name.toStdString());
}

std::string Quoted(const QString& text) {
  return "\"" + text.toStdString() + "\"";
}

// A label with a buddy shows "&" before its mnemonic letter not at all, and "&&" as one "&".
QString AsDrawn(const QLabel* label, const QString& text) {
  if (!label->buddy()) return text;
  QString drawn;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the "&" and takes the character after it unseen, so "&Name" gives "Name" and "A && B"
    // gives "A & B". A "&" at the very end has nothing to mark and stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    drawn += text[i];
  }
  return drawn;
}

// The tooltip as Qt shows it: text that looks like markup is rendered as rich text.
QString SeenToolTip(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  return QTextDocumentFragment::fromHtml(tip).toPlainText();
}

// Whether `shown` is `whole` or follows the eliding rule for it, with `tip` the control's
// tooltip; adds what is wrong to `problems`.
void CheckElided(const QWidget* w, const QString& whole, const QString& shown, const QString& tip,
                 std::vector<std::string>& problems, const QString& expectedTip = {}) {
  // A text shown whole needs no tooltip, so `tip` is not looked at here.
  if (shown == whole) return;
  // For "Keyboard" shown as "Key..." the head is "Key", which the whole text must start with. The
  // min keeps chopped() within its range when fewer than three characters are shown.
  const QString head = shown.chopped(std::min<qsizetype>(kEllipsis.size(), shown.size()));
  if (!shown.endsWith(kEllipsis) || !whole.startsWith(head))
    problems.push_back(Name(w) + " shows " + Quoted(shown) + " of " + Quoted(whole) +
                       ": neither the whole text nor its start ending in \"...\"");
  const QString wanted = expectedTip.isEmpty() ? whole : expectedTip;
  if (SeenToolTip(tip) != wanted)
    problems.push_back(Name(w) + " elides " + Quoted(whole) + " but its tooltip shows " +
                       Quoted(SeenToolTip(tip)));
}

// Whether the rectangle `r` of `w` lies inside every control around it up to `window`.
void CheckInsideParents(const QWidget* w, const QRect& r, const QWidget* window,
                        std::vector<std::string>& problems) {
  // Each step maps `r` from `w` into the next control outwards, with the window itself checked
  // last. The first control that cuts it ends the walk, so one rectangle gives at most one
  // problem.
  for (const QWidget* p = w->parentWidget(); p && w != window; p = p->parentWidget()) {
    const QRect inP(w->mapTo(p, r.topLeft()), r.size());
    if (!p->rect().contains(inP)) {
      problems.push_back(Name(w) + " runs outside " + Name(p) + ": its text is cut there");
      return;
    }
    if (p == window) return;
  }
}

void CheckLabel(QLabel* label, const QWidget* window, std::vector<std::string>& problems) {
  auto* t = dynamic_cast<TLabel*>(label);
  // A TLabel's caption is the whole text, while text() is what the label shows and may be shorter.
  // Line ends are brought to "\n" so that a caption with "\r\n" does not count as elided. For
  // other labels both are the same text, and CheckElided has nothing to find.
  const QString whole =
      t ? QString::fromStdString(t->Caption()).replace("\r\n", "\n") : label->text();
  const QString shown = label->text();
  if (whole.isEmpty()) return;
  const QFontMetrics fm = label->fontMetrics();
  const QRect cr = label->contentsRect();
  if (label->wordWrap()) {
    // A wrapped label is judged by height alone: the lines that its width leads to must fit. The
    // eliding rule is not applied to it.
    const int needed = label->heightForWidth(label->width());
    if (needed > label->height())
      problems.push_back(Name(label) + " needs " + std::to_string(needed) + " pixels for " +
                         Quoted(whole) + " and has " + std::to_string(label->height()));
    CheckInsideParents(label, QRect(QPoint(0, 0), QSize(label->width(), needed)), window, problems);
    return;
  }
  const QStringList lines = AsDrawn(label, shown).split('\n');
  int width = 0;
  for (const QString& line : lines)
    width = std::max(width, fm.horizontalAdvance(line));
  // The last line needs no leading below it: two lines with a spacing of 16 and a leading of 1
  // take 31 pixels, not 32.
  const int height = static_cast<int>(lines.size()) * fm.lineSpacing() - fm.leading();
  if (width > cr.width() || height > cr.height())
    problems.push_back(Name(label) + " has " + std::to_string(cr.width()) + " x " +
                       std::to_string(cr.height()) + " pixels for " + Quoted(shown) +
                       ", which needs " + std::to_string(width) + " x " + std::to_string(height));
  // Where the text itself lies, so that a label reaching past its parent passes as long as its
  // text does not. The width is capped because a text too wide for the label was reported just
  // above.
  const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                         QSize(std::min(width, cr.width()), height), cr);
  CheckInsideParents(label, text, window, problems);
  CheckElided(label, whole, shown, label->toolTip(), problems);
}

void CheckEdit(QLineEdit* edit, const QWidget* window, std::vector<std::string>& problems) {
  // What the user types in scrolls; only values shown are judged.
  if (!edit->isReadOnly()) return;
  auto* t = dynamic_cast<TEdit*>(edit);
  const QString whole = t ? QString::fromStdString(t->Text()) : edit->text();
  const QString shown = edit->text();
  if (whole.isEmpty()) return;
  // Asks the style for the contents rectangle with an option set up from the edit, so frame and
  // text margins are taken off as they are when it is painted.
  QStyleOptionFrame panel;
  panel.initFrom(edit);
  panel.rect = edit->rect();
  panel.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit) : 0;
  const QRect contents = edit->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &panel, edit)
                             .marginsRemoved(edit->textMargins());
  // A line edit keeps 2 pixels each side of its text and one for the caret, or it scrolls.
  const int room = contents.width() - 2 * 2 - 1;
  const int needed = edit->fontMetrics().horizontalAdvance(shown);
  // With contents 100 pixels wide the room is 95. The shown text is measured, not the whole one,
  // so a properly elided value passes here.
  if (needed > room)
    problems.push_back(Name(edit) + " has " + std::to_string(room) + " pixels for " +
                       Quoted(shown) + ", which needs " + std::to_string(needed));
  // The 5 pixels taken off for `room` are added again, so the rectangle covers the text with its
  // surroundings but not the empty rest of a wide edit.
  CheckInsideParents(
      edit,
      QRect(contents.topLeft(), QSize(std::min(needed + 5, contents.width()), contents.height())),
      window, problems);
  // With an empty hint, CheckElided expects the whole text in the tooltip.
  const QString hint = t ? QString::fromStdString(t->Hint()) : QString();
  CheckElided(edit, whole, shown, edit->toolTip(), problems, hint);
}

void CheckList(QListView* list, const QWidget* window, std::vector<std::string>& problems) {
  if (list->horizontalScrollBar()->isVisible())
    problems.push_back(Name(list) + " scrolls sideways: its rows are wider than the list");
  const QAbstractItemModel* model = list->model();
  const QStyle* style = list->style();
  // Qt's item views keep this margin free on both sides of a row's text, so it comes off twice
  // below: a text rectangle of 100 with a margin of 3 leaves 94.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  // Null for lists with another delegate; their rows then count as drawn with the whole text.
  const auto* rows = dynamic_cast<const TRowDelegate*>(list->itemDelegate());
  const int viewportWidth = list->viewport()->width();
  for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
    const QModelIndex index = model->index(row, list->modelColumn(), list->rootIndex());
    const QString whole = index.data(Qt::DisplayRole).toString();
    // The option is filled in by hand with what affects the layout; the check box feature matters
    // because the indicator takes width from the text.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualRect(index);
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    option.text = whole;
    option.features = QStyleOptionViewItem::HasDisplay;
    if (index.data(Qt::CheckStateRole).isValid())
      option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = list;
    // right() is the last pixel inside: in a viewport 200 wide, 199 still fits and 200 does not.
    // The rectangle is then cut to the viewport, so the text is measured against what can be seen.
    if (option.rect.right() >= viewportWidth)
      problems.push_back(Name(list) + " row " + Quoted(whole) + " is wider than the list");
    option.rect.setRight(std::min(option.rect.right(), viewportWidth - 1));
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    const bool fits = option.fontMetrics.horizontalAdvance(whole) <= text.width() - 2 * margin;
    const QString shown = rows ? rows->ShownText(option, index) : whole;
    if (fits && shown == whole) continue;
    // Too long and still drawn whole means that nothing elided it. What remains after this is a
    // row shown differently from its text, which has to follow the eliding rule even if the whole
    // text would have fitted.
    if (!fits && shown == whole) {
      problems.push_back(Name(list) + " row " + Quoted(whole) + " does not fit and is cut");
      continue;
    }
    // A row drawn by TRowDelegate gets its tooltip from it when hovered.
    const QString tip =
        rows ? rows->ToolTip(option, index) : index.data(Qt::ToolTipRole).toString();
    CheckElided(list, whole, shown, tip, problems);
  }
  (void)window;
}

void CheckMemo(QPlainTextEdit* memo, std::vector<std::string>& problems) {
  if (memo->lineWrapMode() == QPlainTextEdit::NoWrap)
    problems.push_back(Name(memo) + " does not wrap its lines");
  // One paragraph can wrap to several lines, so both blocks and laid out lines are counted.
  const int lines = memo->document()->blockCount() > 1 || memo->document()->lineCount() > 1 ? 2 : 1;
  const int margins = static_cast<int>(2 * memo->document()->documentMargin());
  const int room = memo->viewport()->height() - margins;
  // With a line spacing of 16, a viewport 40 high and a document margin of 4, the room is 32 and
  // two lines just fit.
  if (room < lines * memo->fontMetrics().lineSpacing())
    problems.push_back(Name(memo) + " shows less than " + std::to_string(lines) +
                       " whole lines: " + std::to_string(room) + " pixels");
}

// Finds controls at any depth, derived classes included. isVisibleTo() leaves out those hidden by
// themselves or by a parent such as a page not selected, but does not need the window itself to be
// on screen.
template <class T>
std::vector<T*> Shown(QWidget& window) {
  std::vector<T*> shown;
  for (T* w : window.findChildren<T*>())
    // A popup (a tooltip, a list dropped down) is a window of its own.
    if (w->window() == &window && w->isVisibleTo(&window)) shown.push_back(w);
  return shown;
}

}  // namespace

// A control that breaks several rules adds several lines.
std::vector<std::string> TextsThatDoNotFit(QWidget& window) {
  std::vector<std::string> problems;
  for (QLabel* label : Shown<QLabel>(window))
    CheckLabel(label, &window, problems);
  for (QLineEdit* edit : Shown<QLineEdit>(window))
    CheckEdit(edit, &window, problems);
  for (QListView* list : Shown<QListView>(window))
    CheckList(list, &window, problems);
  for (QPlainTextEdit* memo : Shown<QPlainTextEdit>(window))
    CheckMemo(memo, problems);
  return problems;
}

std::vector<std::string> NamesNotShownLiterally(QWidget& window,
                                                const std::vector<std::string>& names) {
  // Holds whole texts, also where the control elides them: whether they fit is left to
  // TextsThatDoNotFit. Edits the user can type in count here, though CheckEdit passes over them.
  std::vector<QString> literal;
  for (QLabel* label : Shown<QLabel>(window)) {
    auto* t = dynamic_cast<TLabel*>(label);
    const QString whole = t ? QString::fromStdString(t->Caption()) : label->text();
    // With AutoText, Qt decides by the text itself, so a caption like "<b>x</b>" is rendered as
    // markup and cannot count as literal.
    const bool plain = label->textFormat() == Qt::PlainText ||
                       (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(whole));
    // A label with a buddy takes "&" for its mnemonic.
    if (plain && !label->buddy()) literal.push_back(whole);
  }
  for (QLineEdit* edit : Shown<QLineEdit>(window)) {
    auto* t = dynamic_cast<TEdit*>(edit);
    literal.push_back(t ? QString::fromStdString(t->Text()) : edit->text());
  }
  for (QListView* list : Shown<QListView>(window)) {
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
      literal.push_back(model->index(row, list->modelColumn(), list->rootIndex())
                            .data(Qt::DisplayRole)
                            .toString());
  }
  for (QPlainTextEdit* memo : Shown<QPlainTextEdit>(window))
    literal.push_back(memo->toPlainText());
  std::vector<std::string> missing;
  for (const std::string& name : names) {
    const QString n = QString::fromStdString(name);
    if (std::none_of(literal.begin(), literal.end(),
                     [&](const QString& text) { return text.contains(n); }))
      missing.push_back(name);
  }
  return missing;
}

// ADD_FAILURE does not stop the test, so one run lists every problem of the window.
void ExpectTextsShown(QWidget& window, const std::string& where,
                      const std::vector<std::string>& names) {
  for (const std::string& problem : TextsThatDoNotFit(window))
    ADD_FAILURE() << where << ": " << problem;
  for (const std::string& name : NamesNotShownLiterally(window, names))
    ADD_FAILURE() << where << ": \"" << name << "\" is not shown as it is";
}

// Every name starts as unseen; the set also merges duplicates, so a name fails once at most.
NamesOnSomePage::NamesOnSomePage(const std::vector<std::string>& names)
    : names_(names), unseen_(names.begin(), names.end()) {}

void NamesOnSomePage::Look(QWidget& window) {
  std::set<std::string> missing;
  // Keeps only names missing now and in all looks before. With names A and B, a page showing A
  // leaves B; a page showing only B then leaves none, since A, though missing there, is no longer
  // in `unseen_`.
  for (const std::string& name : NamesNotShownLiterally(window, names_))
    if (unseen_.count(name)) missing.insert(name);
  unseen_ = std::move(missing);
}

// Call it after the last look: without a look before it, every name fails.
void NamesOnSomePage::ExpectAllSeen(const std::string& where) const {
  for (const std::string& name : unseen_)
    ADD_FAILURE() << where << ": \"" << name << "\" is not shown as it is";
}

}  // namespace zt::test
