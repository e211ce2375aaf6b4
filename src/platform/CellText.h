#pragma once
// One line of a grid cell's text: left-aligned and centred vertically in its
// area, cut short with an ellipsis where it does not fit, drawn with the
// painter's font and pen.

class QPainter;
class QRect;
class QString;

namespace platform {

// Draws exactly what QPainter::drawText(area, Qt::AlignLeft |
// Qt::AlignVCenter | Qt::TextSingleLine, elided) draws, with `elided` the
// text elided on the right to the area's width by the painter's font
// metrics; a text that fits is laid out once instead of three times.
void DrawCellText(QPainter* painter, const QRect& area, const QString& text);

} // namespace platform
