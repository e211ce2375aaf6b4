// Column titles and the mark of the current step.

#include "AlmanacFixture.h"
#include "platform/DateFormats.h"

#include <QHeaderView>
#include <QtTest>
#include <memory>

using fixture::At;
using fixture::Titles;

namespace {
// Both lists follow the grids' column order, because the tests compare them with the complete
// title list. The second to fifth qi steps put the number last, as in 气二, unlike 二运.
const QStringList YunFields{"属性", "年干", "岁运", "初运", "二运", "三运", "四运", "终运"};
const QStringList QiFields{"属性", "年支", "岁气", "初气", "气二", "气三", "气四", "气五", "终气"};

// Works on its own copy, so the constant lists stay unmarked. The field must be in the list, since
// indexOf gives -1 for an absent one; 二运 sits at index 4 of YunFields and becomes "二运(现在)".
QStringList Marked(QStringList titles, const QString& field) {
    titles[titles.indexOf(field)] = field + "(现在)";
    return titles;
}
} // namespace

// Each test starts the program on a fresh database at a chosen moment and compares the titles of
// both grids. The StartedProgram is local to the test, so it is gone before cleanup drops the
// directory.
class TestMarks : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ScratchWorkingDir> dir;

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    void init() {
        // The directory comes first because WriteDatabase takes no path.
        dir = std::make_unique<testsupport::ScratchWorkingDir>();
        fixture::WriteDatabase();
    }
    void cleanup() { dir.reset(); }

    // A step begins at 00:00 of its start day, inclusive, and the grids change on different days:
    // 气二 on March 20, 二运 on April 2. January 19, 2025 still belongs to 2024, whose last step runs
    // until January 20.
    void markFollowsTheMoment_data() {
        QTest::addColumn<double>("now");
        QTest::addColumn<QString>("yunStep");
        QTest::addColumn<QString>("qiStep");
        QTest::newRow("first day 00:00") << At(2024, 1, 20) << "初运"
                                         << "初气";
        QTest::newRow("exactly on 二运's start") << At(2024, 4, 2) << "二运"
                                                 << "气二";
        QTest::newRow("last second before 二运") << At(2024, 4, 1, 23, 59, 59) << "初运"
                                                 << "气二";
        QTest::newRow("exactly on 气二's start") << At(2024, 3, 20) << "初运"
                                                 << "气二";
        QTest::newRow("23:59 before the next year") << At(2025, 1, 19, 23, 59) << "终运"
                                                    << "终气";
    }
    void markFollowsTheMoment() {
        QFETCH(double, now);
        QFETCH(QString, yunStep);
        QFETCH(QString, qiStep);
        fixture::StartedProgram program(now);
        // Comparing the full list also proves that no second column carries a mark.
        QCOMPARE(Titles(frmMain->DBGrid1), Marked(YunFields, yunStep));
        QCOMPARE(Titles(frmMain->DBGrid2), Marked(QiFields, qiStep));
        // What the header shows is the column's title.
        const int section = frmMain->DBGrid1->ColumnByField(yunStep)->Index;
        QCOMPARE(frmMain->DBGrid1->model()->headerData(section, Qt::Horizontal).toString(),
                 yunStep + "(现在)");
    }

    void otherYearHasNoMarkAndItComesBack() {
        // May 1 lies in 二运 (from April 2) and 气二 (from March 20).
        fixture::StartedProgram program(At(2024, 5, 1));
        frmMain->ShowYear(2023);
        QCOMPARE(Titles(frmMain->DBGrid1), YunFields);
        QCOMPARE(Titles(frmMain->DBGrid2), QiFields);
        frmMain->ShowYear(2024);
        QCOMPARE(Titles(frmMain->DBGrid1), Marked(YunFields, "二运"));
        QCOMPARE(Titles(frmMain->DBGrid2), Marked(QiFields, "气二"));
    }

    // The mark holds for the moment of the last set-up.
    void markMovesOnlyWithASetUp() {
        fixture::StartedProgram program(At(2024, 4, 1, 23, 0));
        QCOMPARE(frmMain->DBGrid1->ColumnByField("初运")->Title, QString("初运(现在)"));
        // Only the clock moves here, two hours across the start of 二运, so the title must stay.
        program.clock = At(2024, 4, 2, 1, 0);
        QCOMPARE(frmMain->DBGrid1->ColumnByField("初运")->Title, QString("初运(现在)"));
        // Showing the same year again is enough to move the mark, and the old one must go.
        frmMain->ShowYear(2024);
        QCOMPARE(frmMain->DBGrid1->ColumnByField("初运")->Title, QString("初运"));
        QCOMPARE(frmMain->DBGrid1->ColumnByField("二运")->Title, QString("二运(现在)"));
    }

    // Columns are found by field name wherever the user dragged them.
    void draggedColumnCarriesItsMark() {
        fixture::StartedProgram program(At(2024, 2, 1));
        QHeaderView* header = frmMain->DBGrid1->horizontalHeader();
        const int logical = frmMain->DBGrid1->ColumnByField("初运")->Index;
        // moveSection takes visual positions, while Index is a logical one that dragging leaves
        // unchanged.
        header->moveSection(header->visualIndex(logical), 0);
        frmMain->ShowYear(2024);
        QCOMPARE(frmMain->DBGrid1->ColumnByField("初运")->Title, QString("初运(现在)"));
        QCOMPARE(frmMain->DBGrid1->model()
                     ->headerData(header->logicalIndex(0), Qt::Horizontal)
                     .toString(),
                 QString("初运(现在)"));
        // The column now in the fourth place keeps its own field name.
        const int fourth = header->logicalIndex(3);
        // With 初运 moved to the front, the three columns before it shift right, so 岁运 is now fourth
        // and has no mark.
        QCOMPARE(frmMain->DBGrid1->model()->headerData(fourth, Qt::Horizontal).toString(),
                 frmMain->DBGrid1->Columns()[fourth]->FieldName);
    }
};

QTEST_MAIN(TestMarks)
#include "test_marks.moc"
