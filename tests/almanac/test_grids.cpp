// The doctrine grids on screen: element colours and the current cell.

#include "AlmanacFixture.h"
#include "UntMSG.h"
#include "Untabout.h"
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
#include <QSignalSpy>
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

// Real input on the title row lands on the header's viewport.
QPoint TitleCentre(TDBGrid* grid, const QString& field) {
    return testsupport::TitleCentre(grid, grid->ColumnByField(field)->Index);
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

    // A set-up refreshes each grid once per new snapshot of its query and
    // keeps what the user did to the columns.
    void setUpKeepsTheColumns() {
        TDBGrid* grid = frmMain->DBGrid2;
        QHeaderView* header = grid->horizontalHeader();
        header->moveSection(header->visualIndex(grid->ColumnByField("终气")->Index), 1);
        header->resizeSection(grid->ColumnByField("气二")->Index, 77);
        Click(grid, "主气", "气三");
        QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
        QSignalSpy refreshes(grid->model(), &QAbstractItemModel::dataChanged);
        const int rows = grid->model()->rowCount();

        frmMain->ShowYear(2023);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(refreshes.count(), 1); // the grid statement's snapshot
        QCOMPARE(grid->model()->rowCount(), rows);
        QCOMPARE(header->logicalIndex(1), grid->ColumnByField("终气")->Index);
        QCOMPARE(grid->ColumnByField("气二")->Width, 77);
        QCOMPARE(grid->SelectedColumn()->FieldName, QString("气三"));
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(CellColour(grid, "客气", "初气"), Yellow); // 卯: 太阴湿土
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

    // The grid's exit: the focus going by mouse to another control of the
    // main window forgets the cell; another window becoming active does not.
    void exitOfEitherGrid_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("forgets");
        for (int grid : {1, 2}) {
            QTest::addRow("DBGrid%d to the other grid", grid) << grid << "grid" << true;
            QTest::addRow("DBGrid%d to the year list", grid) << grid << "ComboBox1" << true;
            QTest::addRow("DBGrid%d to the summary", grid) << grid << "memyear" << true;
            QTest::addRow("DBGrid%d to a push button", grid) << grid << "Button6" << true;
            QTest::addRow("DBGrid%d to another window", grid) << grid << "window" << false;
        }
    }
    void exitOfEitherGrid() {
        QFETCH(int, grid);
        QFETCH(QString, target);
        QFETCH(bool, forgets);
        TDBGrid* from = Grid(grid);
        const QString rowKind = grid == 1 ? "客运" : "客气";
        const QString field = grid == 1 ? "初运" : "初气";
        Click(from, rowKind, field);
        const QStringList clicked = CurrentCell();
        QCOMPARE(clicked.value(0), rowKind);
        QVERIFY(from->hasFocus());

        if (target == "grid") {
            // The title row of the other grid: no cell click of its own.
            TDBGrid* other = Grid(3 - grid);
            QTest::mouseClick(other->horizontalHeader()->viewport(), Qt::LeftButton, {},
                              TitleCentre(other, "属性"));
            QVERIFY(other->hasFocus());
        } else if (target == "window") {
            frmMSG->show();
            QApplication::setActiveWindow(frmMSG);
            QVERIFY(QTest::qWaitForWindowActive(frmMSG));
            QVERIFY(!from->hasFocus());
            Activate();
            QTRY_VERIFY(from->hasFocus());
        } else {
            auto* control = frmMain->findChild<QWidget*>(target);
            QVERIFY(control);
            // The year list's edit field, the memo's text area, the button.
            QWidget* lands = control;
            if (auto* list = qobject_cast<QComboBox*>(control))
                lands = list->lineEdit();
            else if (auto* memo = qobject_cast<QAbstractScrollArea*>(control))
                lands = memo->viewport();
            QTest::mouseClick(lands, Qt::LeftButton);
            QVERIFY(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
        }
        QCOMPARE(CurrentCell(), forgets ? NoCell : clicked);
        if (AboutBox->isVisible())
            QVERIFY(AboutBox->close());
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

    // On the title row and the indicator the double click moves nothing: the
    // cell clicked before stays current for the analysis.
    void doubleClickOnTitlesAndIndicator_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("where");
        for (int grid : {1, 2}) {
            QTest::addRow("DBGrid%d title", grid) << grid << "title";
            QTest::addRow("DBGrid%d title border", grid) << grid << "border";
            QTest::addRow("DBGrid%d indicator", grid) << grid << "indicator";
        }
    }
    void doubleClickOnTitlesAndIndicator() {
        QFETCH(int, grid);
        QFETCH(QString, where);
        TDBGrid* g = Grid(grid);
        const QString rowKind = grid == 1 ? "主运" : "主气";
        const QString field = grid == 1 ? "四运" : "气四";
        const QString text = grid == 1 ? "少商(金)" : "太阴湿土";
        Click(g, rowKind, field);
        const int widthBefore = g->ColumnByField(field)->Width;

        QHeaderView* titles = g->horizontalHeader();
        QHeaderView* indicator = g->verticalHeader();
        const int logical = g->ColumnByField(field)->Index;
        const int row = fixture::RowOf(g, rowKind);
        if (where == "title")
            DoubleClick(titles->viewport(), TitleCentre(g, field));
        else if (where == "border")
            DoubleClick(titles->viewport(), testsupport::TitleBorderAfter(g, logical));
        else
            DoubleClick(indicator->viewport(), testsupport::IndicatorOf(g, row));

        QCOMPARE(CurrentCell(), (QStringList{rowKind, field, text}));
        QCOMPARE(g->DataSource()->DataSet->FieldByName("属性").AsString(), rowKind);
        QCOMPARE(g->ColumnByField(field)->Width, widthBefore);
        QWidget* window = grid == 1 ? static_cast<QWidget*>(frmcellYun) : frmcellQi;
        QVERIFY(window->isVisible());
        QLineEdit* edit = grid == 1 ? frmcellYun->Edit1 : frmcellQi->Edit1;
        QCOMPARE(edit->text(), QString("%1的%2:%3").arg(rowKind, field, text));
        window->hide();
    }

    // The grid statement fails in the set-up: the grid shows one empty row,
    // raises no cell drawing, and a click there stores nothing.
    void closedGridQuery() {
        Click(frmMain->DBGrid1, "主运", "初运");
        const QStringList clicked{"主运", "初运", "太角(木)"};
        // Only the grid statement sorts by the order field.
        fixture::RunSql("ALTER TABLE yun RENAME COLUMN [order] TO place;");
        platform::Guard([] { frmMain->ShowYear(2023); });
        QCOMPARE(scope->boxes.Boxes().size(), size_t(1));
        QVERIFY(!frmMain->ADOQuery1->Active());
        scope->boxes.Clear();

        TDBGrid* grid = frmMain->DBGrid1;
        auto draw = grid->OnDrawColumnCell;
        int draws = 0;
        grid->OnDrawColumnCell = [&](QObject* sender, const QRect& rect, int dataCol,
                                     platform::TColumn* column, platform::TGridDrawState state) {
            ++draws;
            draw(sender, rect, dataCol, column, state);
        };
        QTRY_COMPARE(grid->model()->rowCount(), 1);
        grid->viewport()->grab();
        QCOMPARE(draws, 0);

        const QPoint cell =
            grid->visualRect(grid->model()->index(0, grid->ColumnByField("二运")->Index)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(scope->boxes.Texts(), QStringList{"ADOQuery1: Field '属性' not found."});
        scope->boxes.Clear();
        QCOMPARE(CurrentCell(), clicked);
        grid->viewport()->grab();
        QCOMPARE(draws, 0);
        grid->OnDrawColumnCell = draw;
    }

    // A column that a grid shows is missing from its table: the set-up stops
    // at its update of that column, and painting the grid fails on every
    // repaint. The failure is reported once for the grid's snapshot.
    void missingColumnReportedOnce_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("yun without 初运") << 1 << "yun"
                                          << "初运";
        QTest::newRow("qi without 终气") << 2 << "qi"
                                         << "终气";
    }
    void missingColumnReportedOnce() {
        QFETCH(int, grid);
        QFETCH(QString, table);
        QFETCH(QString, column);
        program.reset();
        fixture::RunSql(QString("ALTER TABLE %1 DROP COLUMN %2;").arg(table, column));
        program = std::make_unique<fixture::StartedProgram>(At(2024, 3, 1));
        Activate();
        TDBGrid* g = Grid(grid);
        const QString paintBox = QString("ADOQuery%1: Field '%2' not found.").arg(grid).arg(column);
        QTRY_COMPARE(scope->boxes.Texts().count(paintBox), 1);
        QCOMPARE(scope->boxes.Boxes().size(), size_t(2)); // the update's failure first
        QVERIFY(scope->boxes.Texts().value(0) != paintBox);

        // Repaints of every kind: no new box.
        auto repaints = [&] {
            frmMain->resize(frmMain->width() + 20, frmMain->height() + 10);
            g->scrollToBottom();
            g->scrollToTop();
            Click(g, grid == 1 ? "交司" : "主气", "属性");
            QTest::mouseClick(frmMain->memyear->viewport(), Qt::LeftButton);
            g->repaint();
            g->viewport()->repaint();
            QTest::qWait(50);
        };
        repaints();
        repaints();
        QCOMPARE(scope->boxes.Texts().count(paintBox), 1);
        QCOMPARE(scope->boxes.Boxes().size(), size_t(2));
        // The cells that cannot be read are painted empty.
        const QColor base = g->palette().color(QPalette::Base);
        QCOMPARE(CellColour(g, grid == 1 ? "主运" : "主气", column), base);

        // Another set-up stops at the same update, before the grid gets a new
        // snapshot: its box only.
        fixture::ChooseYear(2023);
        repaints();
        QCOMPARE(scope->boxes.Boxes().size(), size_t(3));
        QCOMPARE(scope->boxes.Texts().count(paintBox), 1);

        // The program stays closable.
        QVERIFY(frmMain->close());
        QVERIFY(!frmMain->isVisible());
        // The close ends the message loop; this test runs without one, and
        // the queued end must not reach the loops of the boxes to come.
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        scope->boxes.Clear();
    }
};

QTEST_MAIN(TestGrids)
#include "test_grids.moc"
