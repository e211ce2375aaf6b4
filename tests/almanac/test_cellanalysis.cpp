// The analysis of the current cell: the choice of window, the cell line, the
// doctrine texts, the note for other cells, and failing look-ups.

#include "AlmanacFixture.h"
#include "UntQiAnalyz.h"
#include "UntcellQi.h"
#include "UntcellYun.h"
#include "platform/DateFormats.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using fixture::At;
using fixture::CellCentre;
using fixture::ChooseYear;
using fixture::Grid;
using platform::TDBGrid;

namespace {

// Doctrine texts keyed so that each memo shows where it came from. 少角(木),
// a guest movement of 甲, has no row. The 客运 终运 cell of 甲 carries quotes
// and an apostrophe; a row for the same text without them must not match.
const QString ExtraSql = R"(
UPDATE yun SET 终运 = '太"徵''(火)' WHERE 属性 = '客运' AND 年干 = '甲';
INSERT INTO 五运胜复 VALUES ('太宫(土)', '太宫三气', '太宫胜', '太宫复', '太宫郁发');
INSERT INTO 五运胜复 VALUES ('少商(金)', '少商三气', '少商胜', '少商复', '少商郁发');
INSERT INTO 五运胜复 VALUES ('太角(木)', '太角三气', '太角胜', '太角复', '太角郁发');
INSERT INTO 五运胜复 VALUES ('太徵(火)', '错三气', '错胜', '错复', '错郁发');
INSERT INTO 五运胜复 VALUES ('太"徵''(火)', '引号三气', '引号胜', '引号复', '引号郁发');
INSERT INTO 六气胜复 VALUES ('厥阴风木', '风淫', '风淫治', '风复', '风复治');
INSERT INTO 六气胜复 VALUES ('太阳寒水', '寒淫', '寒淫治', '寒复', '寒复治');
INSERT INTO 六气胜复 VALUES ('少阳相火', '火淫', '火淫治', '火复', '火复治');
INSERT INTO qi VALUES ('主气治则', '', '', '主治1', '主治2', '主治3', '主治4', '主治5', '主治6', 7);
INSERT INTO qi VALUES ('司天客主分析', '辰', '', '辰司1', '辰司2', '辰司3', '辰司4', '辰司5', '辰司6', 8);
INSERT INTO qi VALUES ('在泉客主分析', '辰', '', '辰泉1', '辰泉2', '辰泉3', '辰泉4', '辰泉5', '辰泉6', 9);
INSERT INTO qi VALUES ('客气治则', '辰', '', '辰客1', '辰客2', '辰客3', '辰客4', '辰客5', '辰客6', 10);
INSERT INTO qi VALUES ('运气合治', '辰', '', '辰合1', '辰合2', '辰合3', '辰合4', '辰合5', '辰合6', 11);
INSERT INTO qi VALUES ('司天客主分析', '卯', '', '卯司1', '卯司2', '卯司3', '卯司4', '卯司5', '卯司6', 8);
INSERT INTO qi VALUES ('在泉客主分析', '卯', '', '卯泉1', '卯泉2', '卯泉3', '卯泉4', '卯泉5', '卯泉6', 9);
INSERT INTO qi VALUES ('客气治则', '卯', '', '卯客1', '卯客2', '卯客3', '卯客4', '卯客5', '卯客6', 10);
INSERT INTO qi VALUES ('运气合治', '卯', '', '卯合1', '卯合2', '卯合3', '卯合4', '卯合5', '卯合6', 11);
)";

// What the note's box shows: its LF CR line breaks as single line feeds.
const QString NoteText = "只有单击或双击有颜色的单元格才有\"当前单元格的分析\".\n"
                         "即主运客运或客运2的初运二运三运四运终运,\n"
                         "或者主气客气或分析的初气气二气三气四气五终气";

void Activate() {
    QApplication::setActiveWindow(frmMain);
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
}

// As a user does it: back to the main window, click the cell, press
// "当前单元格的分析".
void Analyse(int grid, const QString& rowKind, const QString& field) {
    Activate();
    QTest::mouseClick(Grid(grid)->viewport(), Qt::LeftButton, {},
                      CellCentre(Grid(grid), rowKind, field));
    QTest::mouseClick(frmMain->SpeedButton2, Qt::LeftButton);
}

void PressAnalysis() {
    QTest::mouseClick(frmMain->SpeedButton2, Qt::LeftButton);
}

QStringList Memos(const QWidget* window) {
    QStringList texts;
    for (int i = 1;; ++i) {
        auto* memo = window->findChild<QPlainTextEdit*>(QString("Memo%1").arg(i));
        if (!memo)
            return texts;
        texts << memo->toPlainText();
    }
}

QString CellLine(const QWidget* window) {
    return window->findChild<QLineEdit*>("Edit1")->text();
}

QList<platform::TForm*> Windows() {
    return {frmcellYun, frmcellQi, frmQiAnalyz};
}

QStringList Visible() {
    QStringList names;
    for (QWidget* window : Windows())
        if (window->isVisible())
            names << window->metaObject()->className();
    return names;
}

// Changes the database file beside the program. The program's connection is
// closed first and connects again at its next statement: the SQLite driver
// does not survive a change of a table's columns under an open connection.
void ChangeDatabase(const QString& sql) {
    frmMain->ADOConnection1->Close();
    fixture::RunSql(sql);
}

} // namespace

class TestCellAnalysis : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::TestScope> scope;
    std::unique_ptr<fixture::StartedProgram> program;

    void Start(const fixture::CalendarDays& days = {}) {
        fixture::WriteDatabase(days, ExtraSql);
        program = std::make_unique<fixture::StartedProgram>(At(2024, 3, 1)); // 甲辰
    }

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    void init() { scope = std::make_unique<fixture::TestScope>(); }
    void cleanup() {
        program.reset();
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));
        scope.reset();
    }

    void windowsAsLaidOut() {
        Start();
        const QList<QPair<QString, QStringList>> expected{
            {"五运当前单元格的分析", {"三气之纪", "胜", "复", "郁发"}},
            {"六气当前单元格的分析", {"淫胜", "复气"}},
            {"六气分析的当前单元格的分析", {"客主分析", "治则治法", "运气合治"}}};
        const QList<QRect> pageControls{{24, 64, 609, 313}, {24, 64, 609, 337}, {24, 56, 609, 369}};
        for (int i = 0; i < 3; ++i) {
            platform::TForm* window = Windows()[i];
            QVERIFY(!window->isVisible());
            window->EnsureBuilt(); // as when first needed
            QCOMPARE(window->windowTitle(), expected[i].first);
            QCOMPARE(window->pos(), QPoint(192, 107));
            QCOMPARE(window->size(), QSize(688, 453));
            QCOMPARE(window->findChild<QLabel*>("Label1")->text(), QString("当前点击的单元格是:"));
            QCOMPARE(window->findChild<QLineEdit*>("Edit1")->geometry(), QRect(24, 24, 609, 21));
            auto* pages = window->findChild<QTabWidget*>("PageControl1");
            QCOMPARE(pages->geometry(), pageControls[i]);
            QStringList captions;
            for (int page = 0; page < pages->count(); ++page) {
                captions << pages->tabText(page);
                QCOMPARE(pages->widget(page)->objectName(), QString("TabSheet%1").arg(page + 1));
            }
            QCOMPARE(captions, expected[i].second);
            QCOMPARE(pages->currentIndex(), 0);
        }
        QCOMPARE(frmcellQi->Label3->text(), QString("治则:"));
        QCOMPARE(frmQiAnalyz->Label2->text(), QString("司天客主分析:"));
        QCOMPARE(frmQiAnalyz->Memo5->geometry(), QRect(16, 56, 553, 169));
    }

    // Each painted step cell opens its own window with the cell line and the
    // texts looked up by the cell text (movement, qi) or by the column and
    // the year's branch (analysis).
    void paintedCellsOpenTheirWindow_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("rowKind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("memos");
        QTest::newRow("客运 初运")
            << 1 << "客运"
            << "初运"
            << "TfrmcellYun"
            << "客运的初运:太宫(土)" << QStringList{"太宫三气", "太宫胜", "太宫复", "太宫郁发"};
        QTest::newRow("客运2 四运")
            << 1 << "客运2"
            << "四运"
            << "TfrmcellYun"
            << "客运2的四运:太角(木)" << QStringList{"太角三气", "太角胜", "太角复", "太角郁发"};
        QTest::newRow("主运 四运")
            << 1 << "主运"
            << "四运"
            << "TfrmcellYun"
            << "主运的四运:少商(金)" << QStringList{"少商三气", "少商胜", "少商复", "少商郁发"};
        QTest::newRow("客运 四运 no row") << 1 << "客运"
                                          << "四运"
                                          << "TfrmcellYun"
                                          << "客运的四运:少角(木)" << QStringList{"", "", "", ""};
        QTest::newRow("客运 终运 quotes")
            << 1 << "客运"
            << "终运"
            << "TfrmcellYun"
            << "客运的终运:太\"徵'(火)" << QStringList{"引号三气", "引号胜", "引号复", "引号郁发"};
        QTest::newRow("主气 初气")
            << 2 << "主气"
            << "初气"
            << "TfrmcellQi"
            << "主气的初气:厥阴风木" << QStringList{"风淫", "风淫治", "风复", "风复治"};
        QTest::newRow("客气 气三")
            << 2 << "客气"
            << "气三"
            << "TfrmcellQi"
            << "客气的气三:太阳寒水" << QStringList{"寒淫", "寒淫治", "寒复", "寒复治"};
        QTest::newRow("客气 气二 no row") << 2 << "客气"
                                          << "气二"
                                          << "TfrmcellQi"
                                          << "客气的气二:阳明燥金" << QStringList{"", "", "", ""};
        QTest::newRow("分析 气二")
            << 2 << "分析"
            << "气二"
            << "TfrmQiAnalyz"
            << "气二的分析:主火客金" << QStringList{"辰司2", "辰泉2", "主治2", "辰客2", "辰合2"};
        QTest::newRow("分析 终气")
            << 2 << "分析"
            << "终气"
            << "TfrmQiAnalyz"
            << "终气的分析:主水客土" << QStringList{"辰司6", "辰泉6", "主治6", "辰客6", "辰合6"};
    }
    void paintedCellsOpenTheirWindow() {
        QFETCH(int, grid);
        QFETCH(QString, rowKind);
        QFETCH(QString, field);
        QFETCH(QString, window);
        QFETCH(QString, line);
        QFETCH(QStringList, memos);
        Start();
        Analyse(grid, rowKind, field);
        QCOMPARE(Visible(), QStringList{window});
        QWidget* shown = nullptr;
        for (QWidget* candidate : Windows())
            if (candidate->metaObject()->className() == window)
                shown = candidate;
        QCOMPARE(CellLine(shown), line);
        QCOMPARE(Memos(shown), memos);
        QVERIFY(QTest::qWaitForWindowActive(shown)); // brought to the front
        QCOMPARE(shown->pos(), QPoint(192, 107));
        QCOMPARE(shown->findChild<QTabWidget*>("PageControl1")->currentIndex(), 0);
        // The analysis leaves the current cell for another press.
        QCOMPARE(CurrentRowKind, rowKind);
        QCOMPARE(CurrentFieldName, field);
    }

    // Cells that no window explains, and no cell at all, give the note and
    // leave the windows as they were.
    void otherCellsGiveTheNote_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("rowKind");
        QTest::addColumn<QString>("field");
        QTest::newRow("yun 公历 初运") << 1 << "公历"
                                       << "初运";
        QTest::newRow("yun 交司 二运") << 1 << "交司"
                                       << "二运";
        QTest::newRow("yun 分析 初运") << 1 << "分析"
                                       << "初运";
        QTest::newRow("yun 客运 岁运") << 1 << "客运"
                                       << "岁运";
        QTest::newRow("yun 客运2 年干") << 1 << "客运2"
                                        << "年干";
        QTest::newRow("yun 主运 属性") << 1 << "主运"
                                       << "属性";
        QTest::newRow("qi 公历 终气") << 2 << "公历"
                                      << "终气";
        QTest::newRow("qi 交司 气二") << 2 << "交司"
                                      << "气二";
        QTest::newRow("qi 司天在泉 气三") << 2 << "司天在泉"
                                          << "气三";
        QTest::newRow("qi 客气 岁气") << 2 << "客气"
                                      << "岁气";
        QTest::newRow("qi 分析 年支") << 2 << "分析"
                                      << "年支";
    }
    void otherCellsGiveTheNote() {
        QFETCH(int, grid);
        QFETCH(QString, rowKind);
        QFETCH(QString, field);
        Start();
        Analyse(grid, rowKind, field);
        QCOMPARE(scope->boxes.Texts(), QStringList{NoteText});
        QCOMPARE(scope->boxes.Boxes()[0].icon, QMessageBox::NoIcon);
        scope->boxes.Clear();
        QCOMPARE(Visible(), QStringList{});
    }

    void noCurrentCellGivesTheNote() {
        Start();
        Activate();
        PressAnalysis(); // nothing clicked yet
        QCOMPARE(scope->boxes.Texts(), QStringList{NoteText});
        scope->boxes.Clear();

        // A shown window stays as it was when the grid has lost the focus.
        Analyse(1, "客运", "初运");
        Activate();
        frmcellYun->Memo1->setPlainText("typed");
        frmMain->memyear->setFocus(Qt::TabFocusReason);
        PressAnalysis();
        QCOMPARE(scope->boxes.Texts(), QStringList{NoteText});
        scope->boxes.Clear();
        QCOMPARE(Visible(), QStringList{"TfrmcellYun"});
        QCOMPARE(CellLine(frmcellYun), QString("客运的初运:太宫(土)"));
        QCOMPARE(frmcellYun->Memo1->toPlainText(), QString("typed"));
    }

    // A double click does what the click and the button do.
    void doubleClickAnalysesTheCell() {
        Start();
        Activate();
        const QPoint at = CellCentre(frmMain->DBGrid2, "客气", "气三");
        QWidget* target = frmMain->DBGrid2->viewport();
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        QCOMPARE(Visible(), QStringList{"TfrmcellQi"});
        QCOMPARE(CellLine(frmcellQi), QString("客气的气三:太阳寒水"));
        QCOMPARE(Memos(frmcellQi), (QStringList{"寒淫", "寒淫治", "寒复", "寒复治"}));
    }

    // A new analysis refills the one window; the page, place and size the
    // user left stay, and typed text is replaced.
    void analysingAgainRefillsTheSameWindow() {
        Start();
        Analyse(1, "客运", "初运");
        frmcellYun->PageControl1->setCurrentWidget(frmcellYun->TabSheet3);
        frmcellYun->Memo3->setPlainText("typed");
        frmcellYun->Edit1->setText("typed");
        Analyse(1, "客运", "初运");
        QCOMPARE(frmcellYun->PageControl1->currentWidget(), frmcellYun->TabSheet3);
        QCOMPARE(CellLine(frmcellYun), QString("客运的初运:太宫(土)"));
        QCOMPARE(Memos(frmcellYun), (QStringList{"太宫三气", "太宫胜", "太宫复", "太宫郁发"}));
        QVERIFY(QTest::qWaitForWindowActive(frmcellYun)); // brought to the front

        // Closed, moved and resized by the user: shown again as it was left.
        frmcellYun->move(300, 200);
        frmcellYun->resize(700, 500);
        frmcellYun->close();
        QVERIFY(!frmcellYun->isVisible());
        Analyse(1, "客运2", "二运");
        QVERIFY(frmcellYun->isVisible());
        QCOMPARE(frmcellYun->pos(), QPoint(300, 200));
        QCOMPARE(frmcellYun->size(), QSize(700, 500));
        QCOMPARE(frmcellYun->PageControl1->currentWidget(), frmcellYun->TabSheet3);
        QCOMPARE(CellLine(frmcellYun), QString("客运2的二运:少商(金)"));

        int windows = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            windows += qobject_cast<TfrmcellYun*>(widget) != nullptr;
        QCOMPARE(windows, 1);
    }

    void cellsOfTwoKindsOpenTwoWindows() {
        Start();
        Analyse(1, "客运", "初运");
        Analyse(2, "客气", "初气");
        Analyse(2, "分析", "初气");
        QCOMPARE(Visible(), (QStringList{"TfrmcellYun", "TfrmcellQi", "TfrmQiAnalyz"}));
        QCOMPARE(CellLine(frmcellYun), QString("客运的初运:太宫(土)"));
        QCOMPARE(CellLine(frmcellQi), QString("客气的初气:少阳相火"));
        QCOMPARE(Memos(frmcellQi), (QStringList{"火淫", "火淫治", "火复", "火复治"}));
        QCOMPARE(CellLine(frmQiAnalyz), QString("初气的分析:主木客火"));
        QVERIFY(QTest::qWaitForWindowActive(frmQiAnalyz)); // brought to the front
    }

    // The analysis memos follow the shown year's branch; the host qi's
    // treatment is the same for every year.
    void analysisCellFollowsTheYear() {
        Start();
        Analyse(2, "分析", "气四");
        QCOMPARE(Memos(frmQiAnalyz), (QStringList{"辰司4", "辰泉4", "主治4", "辰客4", "辰合4"}));
        Activate();
        ChooseYear(2023); // 癸卯
        QCOMPARE(NianZhi, QString("卯"));
        Analyse(2, "分析", "气四");
        QCOMPARE(CellLine(frmQiAnalyz), QString("气四的分析:主土客水"));
        QCOMPARE(Memos(frmQiAnalyz), (QStringList{"卯司4", "卯泉4", "主治4", "卯客4", "卯合4"}));
    }

    // A start-up whose year set-up could not begin leaves the branch empty:
    // only the host qi's treatment is found.
    void noBranchFillsOnlyTheHostTreatment() {
        fixture::CalendarDays days;
        days.missing = {{2024, 1}};
        Start(days);
        QCOMPARE(scope->boxes.Boxes().size(), size_t(1));
        scope->boxes.Clear();
        QCOMPARE(NianZhi, QString());
        CurrentRowKind = "分析";
        CurrentFieldName = "气三";
        CurrentCellText = "主火客水";
        PressAnalysis();
        QCOMPARE(Visible(), QStringList{"TfrmQiAnalyz"});
        QCOMPARE(CellLine(frmQiAnalyz), QString("气三的分析:主火客水"));
        QCOMPARE(Memos(frmQiAnalyz), (QStringList{"", "", "主治3", "", ""}));
    }

    // A failing look-up ends the analysis with the error box. A hidden
    // window stays hidden, its cell line already written.
    void failingLookUpLeavesAHiddenWindowHidden() {
        Start();
        ChangeDatabase("DROP TABLE 六气胜复");
        Analyse(2, "主气", "初气");
        QCOMPARE(scope->boxes.Boxes().size(), size_t(1));
        QVERIFY2(scope->boxes.Texts()[0].contains("六气胜复"), qPrintable(scope->boxes.Texts()[0]));
        QCOMPARE(scope->boxes.Boxes()[0].icon, QMessageBox::Critical);
        scope->boxes.Clear();
        QCOMPARE(Visible(), QStringList{});
        QCOMPARE(CellLine(frmcellQi), QString("主气的初气:厥阴风木"));

        // The program goes on: the other windows still work.
        Analyse(1, "客运", "初运");
        QCOMPARE(Visible(), QStringList{"TfrmcellYun"});
    }

    // A visible window stays visible: the memos read before the failure have
    // the new texts, the others keep those of the previous analysis.
    void failingFieldKeepsTheMemosReadBefore() {
        Start();
        Analyse(1, "客运", "初运");
        ChangeDatabase("ALTER TABLE 五运胜复 DROP COLUMN 复");
        Analyse(1, "客运", "二运");
        QCOMPARE(scope->boxes.Texts(), QStringList{"ADOtemp: Field '复' not found."});
        scope->boxes.Clear();
        QCOMPARE(Visible(), QStringList{"TfrmcellYun"});
        QCOMPARE(CellLine(frmcellYun), QString("客运的二运:少商(金)"));
        QCOMPARE(Memos(frmcellYun), (QStringList{"少商三气", "少商胜", "太宫复", "太宫郁发"}));
    }
};

QTEST_MAIN(TestCellAnalysis)
#include "test_cellanalysis.moc"
