#include "forms/text_fit.h"

#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace zt {

QString ElideText(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString mark = QString::fromLatin1(kEllipsis);
  const int room = width - metrics.horizontalAdvance(mark);
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  qsizetype cut = 0;
  // The advance grows with each character, so the first boundary past the room ends the
  // search.
  for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < text.size();
       at = graphemes.toNextBoundary()) {
    if (metrics.horizontalAdvance(text.left(at)) > room) break;
    cut = at;
  }
  return text.left(cut) + mark;
}

QString PlainToolTip(const QString& text) {
  if (text.isEmpty() || !Qt::mightBeRichText(text)) return text;
  // On one line, as the control shows it: a rich tooltip would otherwise wrap anywhere.
  return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace zt
