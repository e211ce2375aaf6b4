// The step calendar: start days from the solar-term table, kept in the state
// and written into the Gregorian rows.

#include "AlmanacFixture.h"
#include "platform/DateFormats.h"
#include "platform/Errors.h"

#include <QtTest>
#include <memory>

using fixture::At;
using fixture::DateText;
using fixture::GongliCells;

namespace {
// The caller must pass no more than the array's length. The tests use 6 for yun and 7 for qi: five
// or six steps, plus the start of the next year as the last entry.
QStringList StartTexts(const TDateTime* starts, int count) {
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << DateText(starts[i]);
    return texts;
}

// Runs the step calendar alone and returns the error text it raised.
QString UpdateFailure(int year) {
    // Calling the update directly lets its exception reach the test instead of ending in a message
    // box. An empty result means that no platform::Exception was raised.
    try {
        frmMain->UpdateGongliRows(year);
    } catch (const platform::Exception& e) {
        return e.Message();
    }
    return {};
}
} // namespace

// Each test writes a calendar, starts the program and compares two results of the same update: the
// global start arrays and the 公历 cells in the database. After a failed update the two differ, so
// tests check them separately. Expected errors are caught by UpdateFailure, which is why cleanup
// accepts no boxes at all.
class TestSteps : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::TestScope> scope;

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    void init() { scope = std::make_unique<fixture::TestScope>(); }
    void cleanup() {
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));
        scope.reset();
    }

    void workedExample() {
        fixture::WriteDatabase();
        // The clock has a time of day, so a start that took it over would be noticed.
        fixture::StartedProgram program(At(2024, 3, 1, 9, 30));
        // Later yun starts are a solar-term day plus a fixed offset: March 20 + 13 days gives
        // April 2. The last cell also holds the start of the next year as its end.
        QCOMPARE(GongliCells("yun"), QStringList({"2024-01-20", "2024-04-02", "2024-06-15",
                                                  "2024-08-29", "2024-11-11到2025-01-20"}));
        // The same day shows in two forms: 2024-01-20 and 2024-1-20.
        QCOMPARE(GongliCells("qi"), QStringList({"2024-1-20", "2024-3-20", "2024-5-20", "2024-7-22",
                                                 "2024-9-22", "2024-11-22到2025-01-20"}));
        QCOMPARE(StartTexts(YunStepStarts, 6),
                 QStringList({"2024-01-20", "2024-04-02", "2024-06-15", "2024-08-29", "2024-11-11",
                              "2025-01-20"}));
        QCOMPARE(StartTexts(QiStepStarts, 7),
                 QStringList({"2024-01-20", "2024-03-20", "2024-05-20", "2024-07-22", "2024-09-22",
                              "2024-11-22", "2025-01-20"}));
        QCOMPARE(DateText(YearStartDate), QString("2024-01-20"));
        QCOMPARE(DateText(NextYearStartDate), QString("2025-01-20"));
        // Starts carry no time of day.
        QCOMPARE(YunStepStarts[1], platform::DateOf(YunStepStarts[1]));
    }

    // Each row moves one base day so that the sum passes the month's end: March 31 + 13 is day 44,
    // less 31 gives April 13. March and August count from the zhong day, June and November from
    // the jie day; the other value in the row does not affect the checked cell.
    void offsetsCrossMonthEnds_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("jie");
        QTest::addColumn<int>("zhong");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("text");
        QTest::newRow("March 20 + 13") << 3 << 5 << 20 << 1 << "2024-04-02";
        QTest::newRow("March 31 + 13") << 3 << 5 << 31 << 1 << "2024-04-13";
        QTest::newRow("June 28 + 10") << 6 << 28 << 21 << 2 << "2024-07-08";
        QTest::newRow("August 27 + 7") << 8 << 7 << 27 << 3 << "2024-09-03";
        QTest::newRow("November 30 + 4") << 11 << 30 << 22 << 4 << "2024-12-04到2025-01-20";
    }
    void offsetsCrossMonthEnds() {
        QFETCH(int, month);
        QFETCH(int, jie);
        QFETCH(int, zhong);
        QFETCH(int, cell);
        QFETCH(QString, text);
        fixture::CalendarDays days;
        // Only this month is replaced, so the start of 2025 in the November row keeps its default.
        days.overrides[{2024, month}] = {jie, zhong};
        fixture::WriteDatabase(days);
        fixture::StartedProgram program(At(2024, 3, 1));
        QCOMPARE(GongliCells("yun").value(cell), text);
    }

    // A failing look-up leaves every Gregorian cell as it was, while the
    // state keeps what was read before the failure.
    void missingJuneRowChangesNoCell() {
        fixture::CalendarDays days;
        days.missing << qMakePair(2024, 6);
        fixture::WriteDatabase(days);
        // Starting in 2023 fills the cells with 2023 dates, so a partial write for 2024 would
        // show.
        fixture::StartedProgram program(At(2023, 3, 1));
        const QStringList yunBefore = GongliCells("yun");
        const QStringList qiBefore = GongliCells("qi");
        const QStringList yunStartsBefore = StartTexts(YunStepStarts, 6);
        const QStringList qiStartsBefore = StartTexts(QiStepStarts, 7);

        // The absent row yields day 0, and the text built from it cannot be converted to a date.
        QCOMPARE(UpdateFailure(2024), QString("'2024-6-0' is not a valid date"));
        QCOMPARE(GongliCells("yun"), yunBefore);
        QCOMPARE(GongliCells("qi"), qiBefore);

        const QStringList yunStarts = StartTexts(YunStepStarts, 6);
        // The two ends of the year and the March start are stored before June is looked up.
        // Entries 2 to 4 still hold 2023 dates.
        QCOMPARE(yunStarts.mid(0, 2), QStringList({"2024-01-20", "2024-04-02"}));
        QCOMPARE(yunStarts.mid(2, 3), yunStartsBefore.mid(2, 3));
        QCOMPARE(yunStarts[5], QString("2025-01-20"));
        const QStringList qiStarts = StartTexts(QiStepStarts, 7);
        QCOMPARE(qiStarts[0], QString("2024-01-20"));
        // The inner qi starts are still those of 2023, even the March one, because they are read
        // after the yun starts.
        QCOMPARE(qiStarts.mid(1, 5), qiStartsBefore.mid(1, 5));
        QCOMPARE(qiStarts[6], QString("2025-01-20"));

        // The connection is usable afterwards: a good year writes as usual.
        frmMain->UpdateGongliRows(2023);
        QCOMPARE(GongliCells("yun").value(0), QString("2023-01-20"));
    }

    void lastListYearNeedsJanuaryOfTheNext() {
        fixture::CalendarDays days;
        // The start in 2030 succeeds because January 2031 is there; for 2031 the closing date
        // would have to come from 2032.
        days.years = {2030, 2031};
        fixture::WriteDatabase(days);
        fixture::StartedProgram program(At(2030, 3, 1));
        // This marker could not come from the program, so finding it again proves that the cell
        // was not written.
        fixture::RunSql("update yun set 初运 = 'old' where 属性 = '公历'");
        QCOMPARE(UpdateFailure(2031), QString("'2032-1-0' is not a valid date"));
        // The year's own start was already stored when the look-up for the next January failed.
        QCOMPARE(DateText(YearStartDate), QString("2031-01-21"));
        QCOMPARE(GongliCells("yun").value(0), QString("old"));
    }

    void gregorianRowsAbsentOrTwice() {
        fixture::WriteDatabase({}, "DELETE FROM qi WHERE 属性 = '公历';");
        {
            // The inner block ends this program before the database is written again for the
            // second case.
            fixture::StartedProgram program(At(2024, 3, 1));
            QCOMPARE(GongliCells("yun").value(0), QString("2024-01-20"));
            // An update that matches no row is not an error: the yun row is written and the qi
            // starts are still kept in the state.
            QVERIFY(GongliCells("qi").isEmpty());
            QCOMPARE(DateText(QiStepStarts[5]), QString("2024-11-22"));
        }
        fixture::WriteDatabase({}, "INSERT INTO qi (属性, [order]) VALUES ('公历', 9);");
        fixture::StartedProgram program(At(2024, 3, 1));
        const QStringList cells = GongliCells("qi");
        // Two 公历 rows of six cells each; the update reaches both and gives them the same dates.
        QCOMPARE(cells.size(), 12);
        QCOMPARE(cells.mid(0, 6), cells.mid(6, 6));
        QCOMPARE(cells.value(5), QString("2024-11-22到2025-01-20"));
    }

    void sameYearAgainRewritesTheCells() {
        fixture::WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        const QStringList yun = GongliCells("yun");
        // Spoiling one cell shows that a repeated call for the same year writes again and does not
        // return early.
        fixture::RunSql("update yun set 二运 = 'x' where 属性 = '公历'");
        frmMain->UpdateGongliRows(2024);
        QCOMPARE(GongliCells("yun"), yun);
    }
};

QTEST_MAIN(TestSteps)
#include "test_steps.moc"
