#pragma once

#include <QFontMetrics>
#include <QString>

namespace zt {

// What a one-line control shows of a text that may not fit it, as Windows shows it: the text
// itself when it fits `width`, else as much of its start as fits with "..." after it. The
// text is cut between characters the user sees as one, never inside one.
QString ElideText(const QString& text, const QFontMetrics& metrics, int width);

// The mark an elided text ends in.
inline constexpr const char* kEllipsis = "...";

// A tooltip that shows `text` as it is: Qt takes a tooltip that looks like markup for rich
// text, and a name from a package may look like markup.
QString PlainToolTip(const QString& text);

}  // namespace zt
