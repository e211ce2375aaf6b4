// With the program's font, no caption, button text, edit line, tab or grid
// row of the seven windows is cut off: each text's line fits the place the
// stored layouts give it, and no control laid over it hides part of it.

#include "AlmanacFixture.h"
#include "UntMSG.h"
#include "UntQiAnalyz.h"
#include "UntYear.h"
#include "Untabout.h"
#include "UntcellQi.h"
#include "UntcellYun.h"
#include "platform/DateFormats.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>
#include <QtMath>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// Chinese and Latin letters, with descenders: a sample of what the edit
// lines, tabs and grids show.
const QString Sample = QStringLiteral("平气判断 gjpqy 2024");

// The height of a text's line as the toolkit lays it out, the fonts that
// stand in for the given one's missing characters included.
int LineHeight(const QFont& font, const QString& text) {
    QTextLayout layout(text.isEmpty() ? Sample : text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return std::max(QFontMetrics(font).height(), qCeil(line.height()));
}

QString Where(const QWidget* widget) {
    return widget->window()->objectName() + "." + widget->objectName();
}

// Where a label writes its caption (left-aligned, centred in its height),
// the trailing blanks left out: other controls may stand over them.
QRect CaptionRect(const QLabel* label) {
    QString text = label->text();
    while (text.endsWith(' '))
        text.chop(1);
    const int height = LineHeight(label->font(), text);
    const QRect box = label->contentsRect();
    const int top = box.top() + (box.height() - height) / 2;
    return QRect(box.left(), top, QFontMetrics(label->font()).horizontalAdvance(text), height)
        .translated(label->pos());
}

// The controls that lie over a widget: its later siblings.
QList<QWidget*> ControlsAbove(const QWidget* widget) {
    QList<QWidget*> above;
    bool after = false;
    for (QObject* sibling : widget->parentWidget()->children()) {
        if (sibling == widget)
            after = true;
        else if (auto* control = qobject_cast<QWidget*>(sibling);
                 after && control && !control->isHidden())
            above << control;
    }
    return above;
}

// The height an edit line has for its text: inside its frame, less the
// toolkit's margin of one pixel above and below.
int EditLineRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.height() - edit->textMargins().top() - edit->textMargins().bottom() - 2;
}

} // namespace

class TestClipping : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::TestScope> scope;
    std::unique_ptr<fixture::StartedProgram> program;

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    void init() {
        scope = std::make_unique<fixture::TestScope>();
        fixture::WriteDatabase();
        program = std::make_unique<fixture::StartedProgram>(fixture::At(2024, 3, 1));
    }
    void cleanup() {
        program.reset();
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));
        scope.reset();
    }

    // The font the program asks for is there (fonts-wqy-microhei), and its
    // line fits the 13 pixels that the layouts give a caption.
    void theProgramsFont() {
        const QFont font = ProgramFont();
        QCOMPARE(QFontInfo(font).family(), QString("WenQuanYi Micro Hei"));
        QCOMPARE(QFontInfo(font).pixelSize(), 11);
        QVERIFY(LineHeight(font, Sample) <= 13);
        QCOMPARE(frmMain->font(), font);
    }

    void noTextIsCutOff() {
        const QList<QWidget*> windows{frmMain,   frmMSG,   frmYear,    frmcellYun,
                                      frmcellQi, AboutBox, frmQiAnalyz};
        for (QWidget* window : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->font(), ProgramFont());
            int texts = 0;
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->text().isEmpty())
                    continue; // the picture
                ++texts;
                const QRect caption = CaptionRect(label);
                QVERIFY2(label->geometry().contains(caption), qPrintable(Where(label)));
                for (QWidget* control : ControlsAbove(label))
                    QVERIFY2(!control->geometry().intersects(caption),
                             qPrintable(Where(label) + " under " + control->objectName()));
            }
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (qobject_cast<QTabBar*>(button->parentWidget()))
                    continue; // the tab bar's scroll arrows
                ++texts;
                QVERIFY2(LineHeight(button->font(), button->text()) <= button->height(),
                         qPrintable(Where(button)));
                QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) <
                             button->width(),
                         qPrintable(Where(button)));
            }
            for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
                ++texts;
                QVERIFY2(LineHeight(edit->font(), edit->text() + Sample) <= EditLineRoom(edit),
                         qPrintable(Where(edit)));
            }
            for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
                ++texts;
                QVERIFY2(LineHeight(pages->font(), Sample) < pages->tabBar()->height(),
                         qPrintable(Where(pages)));
            }
            for (platform::TDBGrid* grid : window->findChildren<platform::TDBGrid*>()) {
                ++texts;
                const int line = LineHeight(grid->font(), Sample);
                QVERIFY2(line < grid->verticalHeader()->defaultSectionSize(),
                         qPrintable(Where(grid)));
                for (int row = 0; row < grid->model()->rowCount(); ++row)
                    QVERIFY2(line < grid->rowHeight(row), qPrintable(Where(grid)));
                QVERIFY2(line < grid->horizontalHeader()->height(), qPrintable(Where(grid)));
            }
            QVERIFY2(texts > 0, qPrintable(window->objectName()));
            if (window != frmMain)
                window->hide();
        }
    }
};

QTEST_MAIN(TestClipping)
#include "test_clipping.moc"
