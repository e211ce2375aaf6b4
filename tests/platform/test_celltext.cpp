// A grid cell's text is drawn pixel for pixel as the painter's own aligned,
// elided single-line drawing would draw it.

#include "platform/CellText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// Draws the same text on two equal white images, once through platform::DrawCellText and once
// through QPainter's own eliding and drawing, and requires the images to be equal. Canvas and
// Prepare set up both sides alike, which leaves the text drawing as the only difference. The table
// of texts and areas is run in each font of CellFonts(); two further tests check that these fonts
// include fractional line heights and that both sides agree around the exact width of a text.
QImage Canvas(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Both sides must go through here: a pen, font, direction or clip set on one side only would show
// up as a difference in the text.
void Prepare(QPainter& painter, const QFont& font, Qt::LayoutDirection direction) {
    painter.setFont(font);
    painter.setPen(QColor(20, 40, 160));
    painter.setLayoutDirection(direction);
    // The images are 140 pixels wide and the clip ends at 120, so the last 20 columns stay white
    // unless a drawing replaces the clip instead of keeping it.
    painter.setClipRect(QRect(0, 0, 120, 40)); // as a cell's clip
}

QImage ByCellText(const QFont& font, const QRect& area, const QString& text,
                  Qt::LayoutDirection direction) {
    QImage image = Canvas({140, 40});
    // Declared after the image so that it is destroyed first: a paint device has to outlive its
    // painter.
    QPainter painter(&image);
    Prepare(painter, font, direction);
    platform::DrawCellText(&painter, area, text);
    return image;
}

// The reference side: what this draws is by definition right, so a change here changes what
// DrawCellText is held to.
QImage ByPainter(const QFont& font, const QRect& area, const QString& text,
                 Qt::LayoutDirection direction) {
    QImage image = Canvas({140, 40});
    QPainter painter(&image);
    Prepare(painter, font, direction);
    // drawText does not elide by itself, so the text is shortened first; a text that fits comes
    // back unchanged.
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width());
    // TextSingleLine turns line breaks into spaces, which the line break rows rely on. AlignLeft
    // is mirrored to the right edge when the painter's direction is right to left.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return image;
}

// If the family is not installed, Qt substitutes another font. The image comparisons still hold,
// as both sides get the same one, but fontsWithFractionalLines() then depends on the substitute.
QFont CellFont(int pixels = 11, bool hinted = false) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixels);
    // Without hinting, line heights and advances can keep their fractions of a pixel instead of
    // being rounded to whole ones.
    if (!hinted)
        font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Sizes whose lines are a fraction of a pixel high, hinted and not, and a
// decorated font.
QList<QFont> CellFonts() {
    QList<QFont> fonts;
    for (const int pixels : {9, 11, 12, 13, 15})
        fonts << CellFont(pixels);
    fonts << CellFont(11, true);
    QFont underlined = CellFont();
    underlined.setUnderline(true);
    fonts << underlined;
    return fonts;
}

} // namespace

class TestCellText : public QObject {
    Q_OBJECT
private slots:
    void drawsAsThePainterDoes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<bool>("rightToLeft");
        // Placed off the origin so that ignoring the area's position shows. It ends at x = 98,
        // well inside the clip at 120, so a long text is cut by eliding and not by the clip.
        const QRect cell(2, 3, 96, 17);
        const struct {
            const char* name;
            QString text;
            QRect area;
            // This is the painter's direction, not the text's: the row with right to left text
            // keeps the default and is drawn by a left to right painter.
            bool rtl = false;
        } cases[] = {
            {"empty", QString(), cell},
            {"date", QStringLiteral("2026-01-20"), cell},
            {"Chinese", QStringLiteral("少阴君火"), cell},
            {"mixed", QStringLiteral("木(少角) 太过"), cell},
            {"too long", QStringLiteral("厥阴风木司天少阳相火在泉运气同化太乙天符"), cell},
            {"too long Latin", QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), cell},
            {"trailing blanks", QStringLiteral("火      "), QRect(2, 3, 40, 17)},
            {"trailing blanks over the width", QStringLiteral("火                "),
             QRect(2, 3, 40, 17)},
            {"blanks only over the width", QStringLiteral("                         "),
             QRect(2, 3, 40, 17)},
            {"leading blanks", QStringLiteral("   水"), cell},
            {"line break", QStringLiteral("初运\n二运"), cell},
            {"line separator", QStringLiteral("初运\u2028二运"), cell},
            {"carriage return", QStringLiteral("初运\r\n"), cell},
            {"tab", QStringLiteral("甲\t子"), cell},
            {"ampersand", QStringLiteral("金&木"), cell},
            {"outside the font", QStringLiteral("\U00020000ℵ☯"), cell},
            {"right to left text", QStringLiteral("שלום עולם"), cell},
            {"right to left painter", QStringLiteral("太阳寒水"), cell, true},
            {"odd height", QStringLiteral("太阴湿土"), QRect(2, 3, 96, 16)},
            {"lower than a line", QStringLiteral("阳明燥金"), QRect(2, 3, 96, 8)},
            {"one character wide", QStringLiteral("金木"), QRect(2, 3, 11, 17)},
            {"narrower than a character", QStringLiteral("金木"), QRect(2, 3, 5, 17)},
        };
        for (const auto& c : cases)
            QTest::newRow(c.name) << c.text << c.area << c.rtl;
    }
    void drawsAsThePainterDoes() {
        QFETCH(QString, text);
        QFETCH(QRect, area);
        QFETCH(bool, rightToLeft);
        const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        // QVERIFY2 leaves the function at the first font that differs and prints its pixel size.
        // Three of the seven fonts (plain, hinted, underlined) print 11.
        for (const QFont& font : CellFonts())
            QVERIFY2(ByCellText(font, area, text, direction) ==
                         ByPainter(font, area, text, direction),
                     qPrintable(QString::number(font.pixelSize())));
    }

    // The cases above lean on lines of fractional height: centring them on a
    // rounded height moves the text.
    void fontsWithFractionalLines() {
        bool fractional = false;
        for (const QFont& font : CellFonts()) {
            const QFontMetricsF metrics(font);
            const qreal height = metrics.ascent() + metrics.descent();
            // One such font is enough: a height of 14.5, for example, differs from its rounded 15
            // and sets the flag for good.
            fractional = fractional || height != qRound(height);
        }
        QVERIFY(fractional);
    }

    // At the edge: a text exactly as wide as its area is drawn whole, one
    // pixel narrower elided.
    void fitsToThePixel() {
        const QFont font = CellFont();
        const QString text = QStringLiteral("2026-01-20");
        // Measured in whole pixels, as the area's width and the reference's elidedText are.
        const int width = QFontMetrics(font).horizontalAdvance(text);
        // Steps of one pixel on both sides of the limit catch a width comparison that is off by
        // one or rounds differently from the painter's.
        for (const int w : {width - 1, width, width + 1}) {
            const QRect area(2, 3, w, 17);
            QCOMPARE(ByCellText(font, area, text, Qt::LeftToRight),
                     ByPainter(font, area, text, Qt::LeftToRight));
        }
    }
};

QTEST_MAIN(TestCellText)
#include "test_celltext.moc"
