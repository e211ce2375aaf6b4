#include "CellText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTextLayout>

namespace platform {

namespace {

constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

// Characters that the painter's text drawing rewrites before it lays the text
// out or that end its line (line breaks, tabs, length variants): such texts
// take its own path.
bool RewrittenWhenDrawn(const QString& text) {
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c) || c == QChar::LineSeparator)
            return true;
    return false;
}

// Decorations the painter's path draws after all glyphs, not piece by piece.
bool Decorated(const QFont& font) {
    return font.underline() || font.overline() || font.strikeOut();
}

void DrawElided(QPainter* painter, const QRect& area, const QString& text) {
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, area.width());
    painter->drawText(area, kFlags, shown);
}

} // namespace

void DrawCellText(QPainter* painter, const QRect& area, const QString& text) {
    // A right-to-left painter turns the left alignment into a right one.
    if (text.isEmpty() || RewrittenWhenDrawn(text) || Decorated(painter->font()) ||
        painter->layoutDirection() != Qt::LeftToRight) {
        DrawElided(painter, area, text);
        return;
    }
    // The same layout as the painter's own single-line drawing: no wrapping,
    // trailing blanks counted.
    QTextLayout layout(text, painter->font(), painter->device());
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // What does not fit is elided first, as before.
    if (line.textLength() != text.size() || line.horizontalAdvance() > area.width()) {
        DrawElided(painter, area, text);
        return;
    }
    // Centred on the line's exact height (QTextLine::height() rounds it up).
    const qreal height = line.ascent() + line.descent();
    const QRectF bounds(area.x(), area.y() + (area.height() - height) / 2, line.naturalTextWidth(),
                        height);
    const bool clip = !QRectF(area).contains(bounds);
    if (clip) {
        painter->save();
        painter->setClipRect(QRectF(area), Qt::IntersectClip);
    }
    line.draw(painter, bounds.topLeft());
    if (clip)
        painter->restore();
}

} // namespace platform
