// The doctrine grids on screen: element colours and the current cell.

#include "AlmanacFixture.h"
#include "UntMSG.h"
#include "UntcellQi.h"
#include "UntcellYun.h"
#include "platform/DateFormats.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

using fixture::At;
using fixture::CellCentre;
using fixture::CellRect;
using fixture::Click;
using fixture::Grid;
using platform::TDBGrid;

namespace {

const QColor Silver(192, 192, 192), Lime(0, 255, 0), SkyBlue(166, 202, 240), Red(255, 0, 0),
    Yellow(255, 255, 0);

// Cells without any element character, and an empty one, in painted places.
const QString ExtraSql = R"(
UPDATE yun SET 四运 = '', 终运 = '少羽' WHERE 属性 = '客运2' AND 年干 = '甲';
UPDATE qi SET 气五 = '' WHERE 属性 = '分析' AND 年支 = '辰';
)";

// The colour that covers most of the cell: its background, whatever text
// and focus frame are drawn on it.
QColor CellColour(TDBGrid* grid, const QString& rowKind, const QString& field) {
    const QImage image = grid->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect cell = CellRect(grid, rowKind, field).adjusted(2, 2, -3, -3);
    const QRect area(QPointF(cell.topLeft()).toPoint() * ratio,
                     QPointF(cell.bottomRight()).toPoint() * ratio);
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    return QColor(best);
}

// What the toolkit delivers for a double click: press, release, double
// click, release.
void DoubleClick(QWidget* target, const QPoint& pos) {
    QTest::mousePress(target, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(target, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos);
}

QStringList CurrentCell() {
    return {CurrentRowKind, CurrentFieldName, CurrentCellText};
}

const QStringList NoCell{"", "", ""};

} // namespace

class TestGrids : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::TestScope> scope;
    std::unique_ptr<fixture::StartedProgram> program;

    void Activate() {
        QApplication::setActiveWindow(frmMain);
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
    }

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    // 1 March 2024: the year 甲辰, with 初运 and 初气 marked current.
    void init() {
        scope = std::make_unique<fixture::TestScope>();
        fixture::WriteDatabase({}, ExtraSql);
        program = std::make_unique<fixture::StartedProgram>(At(2024, 3, 1));
        Activate();
        QCOMPARE(frmMain->DBGrid1->ColumnByField("初运")->Title, QString("初运(现在)"));
        QCOMPARE(frmMain->DBGrid2->ColumnByField("初气")->Title, QString("初气(现在)"));
        QCOMPARE(CurrentCell(), NoCell);
    }
    void cleanup() {
        program.reset();
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));
        scope.reset();
    }

    void cellColours_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("rowKind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QColor>("colour"); // invalid: as the grid prepared it
        const QColor plain;
        // Painted step cells, under a marked title too.
        QTest::newRow("主运 初运 木") << 1 << "主运"
                                      << "初运" << Lime;
        QTest::newRow("主运 终运 水") << 1 << "主运"
                                      << "终运" << SkyBlue;
        QTest::newRow("客运 初运 土") << 1 << "客运"
                                      << "初运" << Yellow;
        QTest::newRow("客运 终运 火") << 1 << "客运"
                                      << "终运" << Red;
        QTest::newRow("客运2 二运 金") << 1 << "客运2"
                                       << "二运" << Silver;
        QTest::newRow("客运2 四运 empty") << 1 << "客运2"
                                          << "四运" << Red;
        QTest::newRow("客运2 终运 no element") << 1 << "客运2"
                                               << "终运" << Red;
        QTest::newRow("主气 初气 木") << 2 << "主气"
                                      << "初气" << Lime;
        QTest::newRow("客气 气三 水") << 2 << "客气"
                                      << "气三" << SkyBlue;
        QTest::newRow("客气 终气 土") << 2 << "客气"
                                      << "终气" << Yellow;
        QTest::newRow("分析 初气 木 火") << 2 << "分析"
                                         << "初气" << Red;
        QTest::newRow("分析 终气 水 土") << 2 << "分析"
                                         << "终气" << Yellow;
        QTest::newRow("分析 气五 empty") << 2 << "分析"
                                         << "气五" << Red;
        // Not painted: the movement grid's analysis row, dates, handovers,
        // and the columns that hold no steps.
        QTest::newRow("yun 分析 初运") << 1 << "分析"
                                       << "初运" << plain;
        QTest::newRow("yun 分析 终运") << 1 << "分析"
                                       << "终运" << plain;
        QTest::newRow("yun 公历 初运") << 1 << "公历"
                                       << "初运" << plain;
        QTest::newRow("yun 交司 二运") << 1 << "交司"
                                       << "二运" << plain;
        QTest::newRow("yun 客运 岁运") << 1 << "客运"
                                       << "岁运" << plain;
        QTest::newRow("yun 主运 属性") << 1 << "主运"
                                       << "属性" << plain;
        QTest::newRow("qi 公历 初气") << 2 << "公历"
                                      << "初气" << plain;
        QTest::newRow("qi 公历 终气") << 2 << "公历"
                                      << "终气" << plain;
        QTest::newRow("qi 交司 气二") << 2 << "交司"
                                      << "气二" << plain;
        QTest::newRow("qi 司天在泉 气三") << 2 << "司天在泉"
                                          << "气三" << plain;
        QTest::newRow("qi 客气 岁气") << 2 << "客气"
                                      << "岁气" << plain;
        QTest::newRow("qi 客气 年支") << 2 << "客气"
                                      << "年支" << plain;
    }
    void cellColours() {
        QFETCH(int, grid);
        QFETCH(QString, rowKind);
        QFETCH(QString, field);
        QFETCH(QColor, colour);
        // The selection stands elsewhere, and the focus in the other grid.
        Click(Grid(3 - grid), "公历", "属性");
        const QColor expected =
            colour.isValid() ? colour : Grid(grid)->palette().color(QPalette::Base);
        QCOMPARE(CellColour(Grid(grid), rowKind, field), expected);
    }

    // A painted step cell keeps its colour when selected, focused or not; any
    // other selected cell shows the selection only while its grid has the
    // focus.
    void selectedCells_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("rowKind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QColor>("colour"); // invalid: not a painted step cell
        QTest::newRow("主运 初运") << 1 << "主运"
                                   << "初运" << Lime;
        QTest::newRow("客运 三运") << 1 << "客运"
                                   << "三运" << SkyBlue;
        QTest::newRow("分析 气四") << 2 << "分析"
                                   << "气四" << Yellow;
        QTest::newRow("客气 气二") << 2 << "客气"
                                   << "气二" << Silver;
        QTest::newRow("yun 主运 属性") << 1 << "主运"
                                       << "属性" << QColor();
        QTest::newRow("yun 分析 初运") << 1 << "分析"
                                       << "初运" << QColor();
        QTest::newRow("qi 公历 初气") << 2 << "公历"
                                      << "初气" << QColor();
    }
    void selectedCells() {
        QFETCH(int, grid);
        QFETCH(QString, rowKind);
        QFETCH(QString, field);
        QFETCH(QColor, colour);
        TDBGrid* g = Grid(grid);
        Click(g, rowKind, field);
        QVERIFY(g->hasFocus());
        const QPalette& pal = g->palette();
        QCOMPARE(CellColour(g, rowKind, field),
                 colour.isValid() ? colour : pal.color(QPalette::Highlight));
        frmMain->ComboBox1->setFocus(Qt::MouseFocusReason);
        QVERIFY(!g->hasFocus());
        QCOMPARE(CellColour(g, rowKind, field),
                 colour.isValid() ? colour : pal.color(QPalette::Base));
    }

    // The colours follow the rows that a new year set-up brings.
    void coloursFollowTheShownYear() {
        frmMain->ShowYear(2023);                                        // 癸卯
        QCOMPARE(CellColour(frmMain->DBGrid1, "客运", "二运"), Yellow); // 太宫(土)
        QCOMPARE(CellColour(frmMain->DBGrid2, "客气", "初气"), Yellow); // 太阴湿土
        QCOMPARE(CellColour(frmMain->DBGrid2, "分析", "气五"), Lime);   // 主金客木
        QCOMPARE(scope->boxes.Boxes().size(), size_t(0));
    }

    void clickMakesTheCellCurrent_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("rowKind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // The marked title does not reach the field name.
        QTest::newRow("marked 客运 初运") << 1 << "客运"
                                          << "初运"
                                          << "太宫(土)";
        QTest::newRow("marked 主气 初气") << 2 << "主气"
                                          << "初气"
                                          << "厥阴风木";
        QTest::newRow("客运2 三运") << 1 << "客运2"
                                    << "三运"
                                    << "太羽(水)";
        QTest::newRow("qi 分析 终气") << 2 << "分析"
                                      << "终气"
                                      << "主水客土";
        // Any data cell becomes current.
        QTest::newRow("yun 公历 date") << 1 << "公历"
                                       << "初运"
                                       << "2024-01-20";
        QTest::newRow("yun 分析 初运") << 1 << "分析"
                                       << "初运"
                                       << "甲";
        QTest::newRow("yun 属性 column") << 1 << "客运"
                                         << "属性"
                                         << "客运";
        QTest::newRow("qi 年支 column") << 2 << "客气"
                                        << "年支"
                                        << "辰";
        QTest::newRow("qi empty cell") << 2 << "分析"
                                       << "气五"
                                       << "";
    }
    void clickMakesTheCellCurrent() {
        QFETCH(int, grid);
        QFETCH(QString, rowKind);
        QFETCH(QString, field);
        QFETCH(QString, text);
        Click(Grid(grid), rowKind, field);
        QCOMPARE(CurrentCell(), (QStringList{rowKind, field, text}));
        // A repaint or a new set-up leaves the copy as it was.
        Grid(grid)->viewport()->grab();
        frmMain->ShowYear(2023);
        QCOMPARE(CurrentCell(), (QStringList{rowKind, field, text}));
    }

    // The click reads the column's field, wherever the user dragged it.
    void draggedColumnStillGivesItsField() {
        QHeaderView* header = frmMain->DBGrid1->horizontalHeader();
        header->moveSection(header->visualIndex(frmMain->DBGrid1->ColumnByField("三运")->Index), 0);
        Click(frmMain->DBGrid1, "主运", "三运");
        QCOMPARE(CurrentCell(), (QStringList{"主运", "三运", "太宫(土)"}));
        QCOMPARE(CellColour(frmMain->DBGrid1, "主运", "三运"), Yellow);
    }

    // The arrow keys and the Tab key move the selection, not the current cell.
    void keysMoveOnlyTheSelection() {
        Click(frmMain->DBGrid1, "主运", "初运");
        const QStringList clicked{"主运", "初运", "太角(木)"};
        QTest::keyClick(frmMain->DBGrid1, Qt::Key_Down);
        QTest::keyClick(frmMain->DBGrid1, Qt::Key_Right);
        QCOMPARE(frmMain->ADOQuery1->FieldByName("属性").AsString(), QString("客运"));
        QCOMPARE(frmMain->DBGrid1->SelectedColumn()->FieldName, QString("二运"));
        QTest::keyClick(frmMain->DBGrid1, Qt::Key_Tab);
        QVERIFY(frmMain->DBGrid1->hasFocus());
        QCOMPARE(CurrentCell(), clicked);
    }

    void rightClicks() {
        Click(frmMain->DBGrid1, "主运", "初运");
        // In the focused grid: the selection moves, the current cell stays.
        Click(frmMain->DBGrid1, "客运", "终运", Qt::RightButton);
        QCOMPARE(frmMain->ADOQuery1->FieldByName("属性").AsString(), QString("客运"));
        QCOMPARE(CurrentCell(), (QStringList{"主运", "初运", "太角(木)"}));
        // In the other grid: the focus moves, and the exit forgets the cell.
        Click(frmMain->DBGrid2, "客气", "初气", Qt::RightButton);
        QVERIFY(frmMain->DBGrid2->hasFocus());
        QCOMPARE(CurrentCell(), NoCell);
    }

    // The press in the other grid empties the cell; its release sets it.
    void clickInTheOtherGrid() {
        Click(frmMain->DBGrid1, "客运", "二运");
        Click(frmMain->DBGrid2, "客气", "气二");
        QCOMPARE(CurrentCell(), (QStringList{"客气", "气二", "阳明燥金"}));
        Click(frmMain->DBGrid1, "主运", "四运");
        QCOMPARE(CurrentCell(), (QStringList{"主运", "四运", "少商(金)"}));
    }

    void clickOnTheOtherGridsTitleRow() {
        Click(frmMain->DBGrid1, "客运", "二运");
        QHeaderView* titles = frmMain->DBGrid2->horizontalHeader();
        QTest::mouseClick(titles, Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(3) + 5, titles->height() / 2));
        QVERIFY(frmMain->DBGrid2->hasFocus());
        QCOMPARE(CurrentCell(), NoCell);
    }

    void focusMovingAwayForgetsTheCell_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6",
                                 "Button7", "ComboBox1", "memyear", "DBGrid2"})
            QTest::newRow(name) << name;
    }
    void focusMovingAwayForgetsTheCell() {
        QFETCH(QString, control);
        auto* target = frmMain->findChild<QWidget*>(control);
        QVERIFY(target);
        Click(frmMain->DBGrid1, "客运", "初运");
        QCOMPARE(CurrentCell()[0], QString("客运"));
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        QCOMPARE(CurrentCell(), NoCell);
    }

    // The speed buttons never take the focus, so the cell survives them, as
    // it survives another window becoming active.
    void speedButtonsAndOtherWindowsKeepTheCell() {
        Click(frmMain->DBGrid2, "分析", "气三");
        const QStringList clicked{"分析", "气三", "主火客水"};
        QTest::mouseClick(frmMain->SpeedButton2, Qt::LeftButton);
        QCOMPARE(CurrentCell(), clicked);
        Activate();
        QTest::mouseClick(frmMain->SpeedButton1, Qt::LeftButton);
        QCOMPARE(CurrentCell(), clicked);
        scope->boxes.Clear(); // the fixture has no whole-year doctrine rows
        Activate();
        QVERIFY(frmMain->DBGrid2->hasFocus());

        frmMSG->show();
        QApplication::setActiveWindow(frmMSG);
        QVERIFY(QTest::qWaitForWindowActive(frmMSG));
        Activate();
        QCOMPARE(frmMain->focusWidget(), static_cast<QWidget*>(frmMain->DBGrid2));
        QCOMPARE(CurrentCell(), clicked);
    }

    // The first click of a double click makes the cell current, and the
    // analysis runs with it.
    void doubleClickRunsTheAnalysisOnTheClickedCell() {
        DoubleClick(frmMain->DBGrid1->viewport(), CellCentre(frmMain->DBGrid1, "客运", "初运"));
        QCOMPARE(CurrentCell(), (QStringList{"客运", "初运", "太宫(土)"}));
        QVERIFY(frmcellYun->isVisible());
        QCOMPARE(frmcellYun->Edit1->text(), QString("客运的初运:太宫(土)"));
    }

    // On the title row the double click moves nothing: the cell clicked
    // before stays current for the analysis.
    void doubleClickOnTheTitleRow() {
        Activate();
        Click(frmMain->DBGrid2, "主气", "气四");
        QHeaderView* titles = frmMain->DBGrid2->horizontalHeader();
        DoubleClick(titles, QPoint(titles->sectionViewportPosition(5) + 5, titles->height() / 2));
        QCOMPARE(CurrentCell(), (QStringList{"主气", "气四", "太阴湿土"}));
        QCOMPARE(frmMain->ADOQuery2->FieldByName("属性").AsString(), QString("主气"));
        QVERIFY(frmcellQi->isVisible());
        QCOMPARE(frmcellQi->Edit1->text(), QString("主气的气四:太阴湿土"));
    }

    // A click that cannot read the row stores nothing.
    void failingClickKeepsTheCell() {
        Click(frmMain->DBGrid1, "主运", "初运");
        frmMain->ADOQuery1->Close();
        platform::Guard([] { frmMain->DBGrid1CellClick(frmMain->DBGrid1->ColumnByField("二运")); });
        QCOMPARE(scope->boxes.Texts(), QStringList{"ADOQuery1: Field '属性' not found."});
        scope->boxes.Clear();
        QCOMPARE(CurrentCell(), (QStringList{"主运", "初运", "太角(木)"}));
    }
};

QTEST_MAIN(TestGrids)
#include "test_grids.moc"
