// Year selection and the year set-up.

#include "AlmanacFixture.h"
#include "platform/DateFormats.h"

#include <QApplication>
#include <QtTest>
#include <memory>

using fixture::At;
using fixture::ChooseEntry;
using fixture::EntryOf;
using fixture::GongliCells;
using fixture::SummaryLines;

namespace {
// Reads the field from the query behind the grid, not from painted cells, so the result follows
// the query's row order and doesn't depend on scrolling or column titles. A query with no records
// gives an empty list.
QStringList GridColumn(platform::TDBGrid* grid, const QString& field) {
    QStringList values;
    platform::TADOQuery* query = grid->DataSource()->DataSet;
    for (int row = 0; row < query->RecordCount(); ++row)
        values << query->Value(row, field).toString();
    return values;
}
} // namespace

// Each test runs between a fresh scope from init and the box check in cleanup. The program is a
// local object in the test, so it is destroyed before cleanup drops the scope. The database has to
// be written before the program starts, because start-up already reads it.
class TestYear : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::TestScope> scope;

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    void init() { scope = std::make_unique<fixture::TestScope>(); }
    // A box that a test does not expect fails it; tests that expect boxes
    // check and clear them.
    void cleanup() {
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));
        scope.reset();
    }

    // The two rows lie one second apart on either side of the year's change: midnight on 20
    // January 2024 belongs to 2024, while 23:59:59 on the 19th still belongs to 2023 and marks its
    // last period.
    void startsOnTheCurrentAlmanacYear_data() {
        QTest::addColumn<double>("now");
        QTest::addColumn<QStringList>("summary");
        QTest::addColumn<QString>("yunMark");
        QTest::addColumn<QString>("qiMark");
        QTest::newRow("Major Cold 00:00:00")
            << At(2024, 1, 20)
            << QStringList{"2024甲辰年", "岁运:太宫(土)", "司天:太阳寒水", "在泉:太阴湿土"}
            << "初运"
            << "初气";
        QTest::newRow("the second before")
            << At(2024, 1, 19, 23, 59, 59)
            << QStringList{"2023癸卯年", "岁运:少徵(火)", "司天:阳明燥金", "在泉:少阴君火"}
            << "终运"
            << "终气";
    }
    void startsOnTheCurrentAlmanacYear() {
        // QFETCH looks a column up by the variable's name and type, so both must match the
        // addColumn calls in the data function.
        QFETCH(double, now);
        QFETCH(QStringList, summary);
        QFETCH(QString, yunMark);
        QFETCH(QString, qiMark);
        fixture::WriteDatabase();
        fixture::StartedProgram program(now);
        QVERIFY(scope->boxes.Boxes().empty());
        // The expected list text comes from the summary: "2024甲辰年" gives "2024", then "年" is
        // added.
        QCOMPARE(frmMain->ComboBox1->Text(), summary[0].left(4) + "年");
        // The year is shown as text only. No entry is selected after start-up, which the tests of
        // the closed list rely on.
        QCOMPARE(frmMain->ComboBox1->ItemIndex(), -1);
        QCOMPARE(SummaryLines(), summary);
        // The column is found by its field name, which stays the same while the title gains the
        // mark for the current period.
        QCOMPARE(frmMain->DBGrid1->ColumnByField(yunMark)->Title, yunMark + "(现在)");
        QCOMPARE(frmMain->DBGrid2->ColumnByField(qiMark)->Title, qiMark + "(现在)");
        QCOMPARE(frmMain->pos(), QPoint(0, 0));
        // mid(3) drops the three characters "岁运:" and leaves, for 2024, "太宫(土)". In the next check
        // mid(4, 2) skips the four digits and takes the stem and branch, "甲辰".
        QCOMPARE(SuiYun, summary[1].mid(3));
        QCOMPARE(NianGan + NianZhi, summary[0].mid(4, 2));
    }

    void gridsShowTheYearsRows() {
        fixture::WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        // 2024 has a "客运2" row and so six rows, while 2023 below has five. A fixed row count would
        // therefore be wrong for one of them.
        QCOMPARE(GridColumn(frmMain->DBGrid1, "属性"),
                 QStringList({"公历", "交司", "主运", "客运", "客运2", "分析"}));
        QCOMPARE(GridColumn(frmMain->DBGrid2, "属性"),
                 QStringList({"公历", "交司", "司天在泉", "主气", "客气", "分析"}));
        // mid(4) skips the first four rows and leaves "客气" and "分析", the two that must carry the
        // branch of the year shown.
        QCOMPARE(GridColumn(frmMain->DBGrid2, "年支").mid(4), QStringList({"辰", "辰"}));
        // The grid shows the dates just written.
        QCOMPARE(GridColumn(frmMain->DBGrid1, "终运").value(0), QString("2024-11-11到2025-01-20"));
        frmMain->ShowYear(2023);
        QCOMPARE(GridColumn(frmMain->DBGrid1, "属性"),
                 QStringList({"公历", "交司", "主运", "客运", "分析"}));
        QCOMPARE(GridColumn(frmMain->DBGrid2, "年支").mid(4), QStringList({"卯", "卯"}));
    }

    void yearListHoldsEveryYearOnce() {
        fixture::WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        // 1901 to 2031 inclusive is 2031 - 1901 + 1 = 131 entries.
        QCOMPARE(frmMain->ComboBox1->count(), 131);
        QCOMPARE(frmMain->ComboBox1->itemText(0), QString("1901年"));
        QCOMPARE(frmMain->ComboBox1->itemText(130), QString("2031年"));
        // Showing the window a second time must neither append the years again nor add a second
        // set of summary lines.
        frmMain->hide();
        frmMain->show();
        QCOMPARE(frmMain->ComboBox1->count(), 131);
        QCOMPARE(SummaryLines().size(), 4);
    }

    void choosingAYearSetsItUp() {
        fixture::WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        ChooseEntry(EntryOf(2023));
        QVERIFY(scope->boxes.Boxes().empty());
        QCOMPARE(SummaryLines(),
                 QStringList({"2023癸卯年", "岁运:少徵(火)", "司天:阳明燥金", "在泉:少阴君火"}));
        QCOMPARE(GongliCells("yun").value(0), QString("2023-01-20"));
        QCOMPARE(frmMain->ComboBox1->Text(), QString("2023年"));

        // The same year again runs the whole set-up again.
        fixture::RunSql("update yun set 初运 = 'x' where 属性 = '公历'");
        // The 'x' written just before makes a rerun visible. Without it the cell would already
        // hold the right date, and a skipped set-up would pass unnoticed.
        ChooseEntry(EntryOf(2023));
        QCOMPARE(GongliCells("yun").value(0), QString("2023-01-20"));
        QCOMPARE(SummaryLines().size(), 4);

        // Closing the list without a click re-selects the shown entry.
        fixture::RunSql("update yun set 初运 = 'x' where 属性 = '公历'");
        frmMain->ComboBox1->showPopup();
        frmMain->ComboBox1->hidePopup();
        QCoreApplication::processEvents();
        QCOMPARE(GongliCells("yun").value(0), QString("2023-01-20"));
    }

    // An entry picked on the closed list (keys, wheel) sets its year up as
    // a close-up on it does, once per pick, stepping from the year shown.
    void pickOnTheClosedListSetsTheYearUp() {
        fixture::WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        platform::TComboBox* list = frmMain->ComboBox1;
        QApplication::setActiveWindow(frmMain);
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
        list->setFocus();
        QCOMPARE(list->ItemIndex(), -1);

        // With no entry selected, the step starts from the text: "2024年" is entry 123, so Up lands
        // on 122, "2023年".
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->Text(), QString("2023年"));
        QCOMPARE(SummaryLines(),
                 QStringList({"2023癸卯年", "岁运:少徵(火)", "司天:阳明燥金", "在泉:少阴君火"}));
        QCOMPARE(GongliCells("yun").value(0), QString("2023-01-20"));
        QCOMPARE(GridColumn(frmMain->DBGrid2, "年支").mid(4), QStringList({"卯", "卯"}));

        // One wheel notch is 120 units; the negative sign turns it down, towards the next year.
        testsupport::TurnWheel(list, -120);
        QCOMPARE(list->Text(), QString("2024年"));
        QCOMPARE(SummaryLines().value(0), QString("2024甲辰年"));
        QCOMPARE(GongliCells("yun").value(0), QString("2024-01-20"));

        // 2025 needs the solar terms of January 2026, which the fixture
        // lacks: the pick gives the one box that choosing the year gives.
        QTest::keyClick(list, Qt::Key_Down);
        // Lets the event loop run, so that a second box raised late would be counted too.
        QTest::qWait(20);
        const QStringList pickBoxes = scope->boxes.Texts();
        QCOMPARE(pickBoxes.size(), 1);
        QCOMPARE(list->Text(), QString("2025年"));
        QCOMPARE(SummaryLines(), QStringList({"2025乙巳年"}));
        scope->boxes.Clear();
        ChooseEntry(EntryOf(2025));
        QCOMPARE(scope->boxes.Texts(), pickBoxes);
        scope->boxes.Clear();

        // Typed text that names no entry: Up picks nothing, sets nothing up.
        list->SetText("typed text");
        QTest::keyClick(list, Qt::Key_Up);
        QTest::qWait(20);
        QCOMPARE(list->Text(), QString("typed text"));
        QCOMPARE(SummaryLines(), QStringList({"2025乙巳年"}));
    }

    void closingWithNothingSelectedChangesNothing() {
        fixture::WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        // The state is recorded before the failing close-up, so that the summary, the written
        // cells, the stem and the row count can each be compared afterwards.
        const QStringList summary = SummaryLines();
        const QStringList cells = GongliCells("yun");
        const QString gan = NianGan;
        const int rows = frmMain->ADOQuery1->RecordCount();
        frmMain->ComboBox1->SetText("typed text");
        frmMain->ComboBox1->showPopup();
        frmMain->ComboBox1->hidePopup();
        QCoreApplication::processEvents();
        QCOMPARE(scope->boxes.Texts(), QStringList({"'' is not a valid integer value."}));
        QCOMPARE(SummaryLines(), summary);
        QCOMPARE(GongliCells("yun"), cells);
        QCOMPARE(NianGan, gan);
        QCOMPARE(frmMain->ADOQuery1->RecordCount(), rows);
        scope->boxes.Clear();
    }

    void missingSummaryRowsLeaveTheLabels() {
        // The deleted rows are those of 2024's own stem and branch. Their absence is no error: no
        // box appears, the labels stay without values and the three globals stay empty.
        fixture::WriteDatabase({}, "DELETE FROM yun WHERE 属性 = '客运' AND 年干 = '甲';\n"
                                   "DELETE FROM qi WHERE 属性 = '客气' AND 年支 = '辰';");
        fixture::StartedProgram program(At(2024, 3, 1));
        QVERIFY(scope->boxes.Boxes().empty());
        QCOMPARE(SummaryLines(), QStringList({"2024甲辰年", "岁运:", "司天:", "在泉:"}));
        QVERIFY(SuiYun.isEmpty() && SiTian.isEmpty() && ZaiQuan.isEmpty());
    }

    void clockYearWithoutJanuaryRow() {
        fixture::WriteDatabase();
        fixture::StartedProgram program(At(2026, 3, 1));
        // With no January row for 2026 the day comes out as 0, and the date conversion rejects it.
        // The list is filled by then, but no year has been set up, so the box keeps its initial
        // text.
        QCOMPARE(scope->boxes.Texts(), QStringList({"'2026-1-0' is not a valid date."}));
        QVERIFY(frmMain->isVisible());
        QCOMPARE(frmMain->ComboBox1->count(), 131);
        QCOMPARE(frmMain->ComboBox1->Text(), QString("ComboBox1"));
        QVERIFY(frmMain->memyear->toPlainText().isEmpty());
        QVERIFY(NianGan.isEmpty());
        // The clock's time is stored even though the start fails.
        QCOMPARE(NowTime, At(2026, 3, 1));
        // Picking a year then works as usual.
        ChooseEntry(EntryOf(2024));
        QCOMPARE(SummaryLines().value(0), QString("2024甲辰年"));
        scope->boxes.Clear();
    }

    // A set-up that stops in the step calendar has replaced the stem and
    // branch and the summary's first line, and nothing after.
    void setUpStoppingInTheCalendar() {
        fixture::CalendarDays days;
        days.missing << qMakePair(2023, 8);
        fixture::WriteDatabase(days);
        fixture::StartedProgram program(At(2024, 5, 1));
        // Drops whatever start-up reported, so the next check sees only the boxes from choosing
        // 2023.
        scope->boxes.Clear();
        ChooseEntry(EntryOf(2023));
        QCOMPARE(scope->boxes.Texts(), QStringList({"'2023-8-0' is not a valid date."}));
        QCOMPARE(SummaryLines(), QStringList({"2023癸卯年"}));
        QCOMPARE(NianGan + NianZhi, QString("癸卯"));
        // From here on the values are still those of 2024: the globals now mix 2023's stem and
        // branch with the earlier "岁运", and the column mark and the dates in the table are
        // untouched.
        QCOMPARE(SuiYun, QString("太宫(土)"));
        QCOMPARE(frmMain->DBGrid1->ColumnByField("二运")->Title, QString("二运(现在)"));
        QCOMPARE(GongliCells("yun").value(0), QString("2024-01-20"));
        scope->boxes.Clear();
    }
};

QTEST_MAIN(TestYear)
#include "test_year.moc"
