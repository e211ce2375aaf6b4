// The whole-year analysis and its window.

#include "AlmanacFixture.h"
#include "UntYear.h"
#include "platform/DateFormats.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using fixture::At;

namespace {

// The year rows, stem matches, movement texts and qi texts of the fixture
// years 2024 甲辰 (岁运 太宫(土), 太阳寒水 / 太阴湿土) and 2023 癸卯
// (岁运 少徵(火), 阳明燥金 / 少阴君火). Every text names its row, so a look-up
// under the wrong key shows.
const char* const AnalysisSql = R"(
INSERT INTO 甲子表 VALUES ('甲', '辰', '同化', '名称甲辰', '判断甲辰', '平气甲辰', '同治甲辰', '合治甲辰', 0);
INSERT INTO 甲子表 VALUES ('癸', '卯', '异化', '名称癸卯', '判断癸卯', '平气癸卯', '同治癸卯', '合治癸卯', 0);
INSERT INTO 甲子表 VALUES ('甲', '卯', '错', '错', '错', '错', '错', '错', 1);
INSERT INTO 天干合 VALUES ('癸', '戊', '戊癸合');
INSERT INTO 天干合 VALUES ('甲', '己', '甲己合');
INSERT INTO 五运胜复 VALUES ('太宫(土)', '纪太宫', '胜太宫', '复太宫', '郁太宫');
INSERT INTO 五运胜复 VALUES ('平宫(土)', '纪平宫', '胜平宫', '复平宫', '郁平宫');
INSERT INTO 五运胜复 VALUES ('少徵(火)', '纪少徵', '胜少徵', '复少徵', '郁少徵');
INSERT INTO 五运胜复 VALUES ('平徵(火)', '纪平徵', '胜平徵', '复平徵', '郁平徵');
INSERT INTO 五运胜复 VALUES ('太少太宫少', '纪太少', '胜太少', '复太少', '郁太少');
INSERT INTO 五运胜复 VALUES ('平平平宫平', '纪平平', '胜平平', '复平平', '郁平平');
INSERT INTO 五运胜复 VALUES ('宫', '纪宫', '胜宫', '复宫', '郁宫');
INSERT INTO 司天在泉 VALUES ('司天', '太阳寒水', '淫胜司太阳', '治则司太阳');
INSERT INTO 司天在泉 VALUES ('在泉', '太阳寒水', '错', '错');
INSERT INTO 司天在泉 VALUES ('在泉', '太阴湿土', '淫胜泉太阴', '治则泉太阴');
INSERT INTO 司天在泉 VALUES ('司天', '阳明燥金', '淫胜司阳明', '治则司阳明');
INSERT INTO 司天在泉 VALUES ('在泉', '少阴君火', '淫胜泉少阴', '治则泉少阴');
)";

// Appends moreSql after the base rows, so its UPDATE and DELETE statements find those rows already
// inserted. The inner call needs its fixture:: qualifier, because this function has the same name
// and would otherwise be found first.
void WriteDatabase(const QString& moreSql = {}) {
    fixture::WriteDatabase({}, QString(AnalysisSql) + moreSql);
}

// Runs the analysis through the real button of the main window, so a StartedProgram must be alive
// in the calling test.
void Press() {
    QTest::mouseClick(frmMain->SpeedButton1, Qt::LeftButton);
}

// The texts that the analysis writes, in the order it writes them.
QStringList Written() {
    // The positions are part of the tests: 0 to 5 come from the year row, 6 is the stem sentence,
    // 7 to 10 come from 五运胜复 and 11 to 14 from 司天在泉. failingLookUp cuts the list at 11, so a
    // changed order here breaks its expectation.
    return {frmYear->Edit4->text(),         frmYear->Edit1->text(),
            frmYear->Edit2->text(),         frmYear->Memo1->toPlainText(),
            frmYear->Memo10->toPlainText(), frmYear->Memo11->toPlainText(),
            frmYear->Edit3->text(),         frmYear->Memo2->toPlainText(),
            frmYear->Memo3->toPlainText(),  frmYear->Memo4->toPlainText(),
            frmYear->Memo5->toPlainText(),  frmYear->Memo6->toPlainText(),
            frmYear->Memo7->toPlainText(),  frmYear->Memo8->toPlainText(),
            frmYear->Memo9->toPlainText()};
}

// The partner of 癸 in 天干合 is 戊, not 甲, so no stem match arises, and entries 7 to 10 all come from
// the one row 太宫(土).
const QStringList Year2024{"同化:",
                           "名称甲辰",
                           "判断甲辰",
                           "平气甲辰",
                           "同治甲辰",
                           "合治甲辰",
                           "交运日日干是癸,年干是甲,没有形成干德符.",
                           "纪太宫",
                           "胜太宫",
                           "复太宫",
                           "郁太宫",
                           "淫胜司太阳",
                           "治则司太阳",
                           "淫胜泉太阴",
                           "治则泉太阴"};
// Here 戊 and 癸 are partners, so entry 7 is looked up under the balanced name 平徵(火), while entries
// 8 to 10 stay under the year's own name 少徵(火).
const QStringList Year2023{"异化:",
                           "名称癸卯",
                           "判断癸卯",
                           "平气癸卯",
                           "同治癸卯",
                           "合治癸卯",
                           "交运日日干是戊,年干是癸,戊癸合,形成干德符,是平气之年.",
                           "纪平徵",
                           "胜少徵",
                           "复少徵",
                           "郁少徵",
                           "淫胜司阳明",
                           "治则司阳明",
                           "淫胜泉少阴",
                           "治则泉少阴"};

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so every row gets
// its own scope. The StartedProgram is a local of the test, so it has already ended when cleanup
// looks at the boxes.
class TestYearAnalysis : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::TestScope> scope;

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    void init() { scope = std::make_unique<fixture::TestScope>(); }
    // A box that a test does not expect fails it; tests that expect boxes
    // check and clear them.
    void cleanup() {
        // The boxes belong to the scope, so they have to be read before it is reset.
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));
        scope.reset();
    }

    // Checks the window as built, without running an analysis, so no text or tab change of a run
    // can hide a wrong start state.
    void windowLayout() {
        WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        QVERIFY(!frmYear->isVisible());
        // The tables below copy the control pointers when they are initialised, so the build has
        // to come before them.
        frmYear->EnsureBuilt(); // as when first needed
        QCOMPARE(frmYear->size(), QSize(688, 453));
        const struct {
            QWidget* control;
            QWidget* parent;
            QRect geometry;
        } places[] = {
            {frmYear->Edit4, frmYear, {16, 2, 97, 19}},
            {frmYear->Edit1, frmYear, {112, 2, 161, 21}},
            {frmYear->Edit2, frmYear, {280, 3, 385, 21}},
            {frmYear->Button1, frmYear, {280, 23, 51, 13}},
            {frmYear->Memo1, frmYear, {16, 36, 649, 38}},
            {frmYear->Edit3, frmYear, {96, 75, 569, 21}},
            {frmYear->Memo10, frmYear, {16, 111, 649, 39}},
            {frmYear->Memo11, frmYear, {16, 165, 649, 93}},
            {frmYear->PageControl1, frmYear, {24, 264, 649, 185}},
            {frmYear->PageControl2, frmYear->TabSheet1, {8, 8, 625, 145}},
            {frmYear->Memo2, frmYear->TabSheet4, {16, 4, 585, 102}},
            {frmYear->Memo3, frmYear->TabSheet5, {16, 1, 585, 105}},
            {frmYear->Memo4, frmYear->TabSheet6, {16, 8, 585, 97}},
            {frmYear->Memo5, frmYear->TabSheet7, {16, 16, 593, 89}},
            {frmYear->Memo6, frmYear->TabSheet2, {8, 24, 617, 73}},
            {frmYear->Memo7, frmYear->TabSheet2, {8, 120, 617, 33}},
            {frmYear->Memo8, frmYear->TabSheet3, {8, 16, 617, 73}},
            {frmYear->Memo9, frmYear->TabSheet3, {8, 112, 617, 33}},
        };
        // Geometry is relative to the parent, so the same rectangle under another parent would be
        // another place. That is why the parent is compared first.
        for (const auto& place : places) {
            QCOMPARE(place.control->parentWidget(), place.parent);
            QCOMPARE(place.control->geometry(), place.geometry);
        }
        // Labels are held to parent, position and text only; their size is left open. The runs of
        // 22 and 15 spaces in the first caption count too, because the comparison is exact.
        const struct {
            QLabel* label;
            QWidget* parent;
            QPoint pos;
            QString caption;
        } labels[] = {
            {frmYear->Label2,
             frmYear,
             {16, 23},
             "平气判断: (程士德主编<内经讲义>" + QString(22, ' ') + ")" + QString(15, ' ')},
            {frmYear->Label3, frmYear, {16, 76}, "是否干德符:"},
            {frmYear->Label8, frmYear, {16, 95}, "运气同治:"},
            {frmYear->Label9, frmYear, {16, 151}, "运气合治:"},
            {frmYear->Label4, frmYear->TabSheet2, {8, 8}, "淫胜:"},
            {frmYear->Label5, frmYear->TabSheet2, {8, 104}, "治则:"},
            {frmYear->Label6, frmYear->TabSheet3, {8, 0}, "淫胜:"},
            {frmYear->Label7, frmYear->TabSheet3, {8, 96}, "治则:"},
        };
        for (const auto& label : labels) {
            QCOMPARE(label.label->parentWidget(), label.parent);
            QCOMPARE(label.label->pos(), label.pos);
            QCOMPARE(label.label->text(), label.caption);
        }
        QCOMPARE(frmYear->Button1->text(), QString("说明"));
        // "说明" stands over the end of the caption, not under it.
        QVERIFY(frmYear->Label2->geometry().intersects(frmYear->Button1->geometry()));
        // childAt returns the topmost child at a point. Since the label and the button overlap,
        // this shows which of the two is in front at the button's centre.
        QCOMPARE(frmYear->childAt(frmYear->Button1->geometry().center()), frmYear->Button1);

        // Without a frame and with the window's own colour as its background, this edit looks like
        // plain text on the window.
        QVERIFY(!frmYear->Edit4->hasFrame());
        QCOMPARE(frmYear->Edit4->palette().color(QPalette::Base),
                 frmYear->palette().color(QPalette::Window));

        // The second tab control sits on the first page of the first one, so its four pages all
        // belong to 岁运.
        const QList<QPair<QTabWidget*, QStringList>> pages{
            {frmYear->PageControl1, {"岁运", "司天", "在泉"}},
            {frmYear->PageControl2, {"三气之纪", "胜", "复", "郁发"}}};
        for (const auto& [control, titles] : pages) {
            // The count is checked before the loop, so a surplus page fails here instead of going
            // unnoticed.
            QCOMPARE(control->count(), titles.size());
            for (int i = 0; i < titles.size(); ++i)
                QCOMPARE(control->tabText(i), titles[i]);
            QCOMPARE(control->currentIndex(), 0);
        }
        // The titles alone do not show which sheet lies behind them; these two lines tie the first
        // outer page and the last inner page to their widgets.
        QCOMPARE(frmYear->PageControl1->widget(0), frmYear->TabSheet1);
        QCOMPARE(frmYear->PageControl2->widget(3), frmYear->TabSheet7);

        // All eleven memos share these settings. They stay editable, so the user can type into
        // them, and rerunKeepsTheWindow checks that the next run replaces such text.
        for (QPlainTextEdit* memo : {frmYear->Memo1, frmYear->Memo2, frmYear->Memo3, frmYear->Memo4,
                                     frmYear->Memo5, frmYear->Memo6, frmYear->Memo7, frmYear->Memo8,
                                     frmYear->Memo9, frmYear->Memo10, frmYear->Memo11}) {
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QVERIFY(!memo->isReadOnly());
        }

        // The expected tab order. The memos inside PageControl1 are not listed; they count as part
        // of it.
        const QList<QWidget*> order{frmYear->Edit1,  frmYear->Edit2,        frmYear->Memo1,
                                    frmYear->Edit3,  frmYear->PageControl1, frmYear->Memo10,
                                    frmYear->Memo11, frmYear->Edit4,        frmYear->Button1};
        QList<QWidget*> chain;
        QWidget* widget = frmYear->Edit1;
        // The focus chain is a ring, so without the limit of 200 steps a control that never takes
        // focus would keep the loop running for ever. With it, the comparison below fails and
        // shows the shorter list.
        for (int step = 0; step < 200 && chain.size() < order.size(); ++step) {
            // A control may take focus through an inner widget, as a tab control does through its
            // tab bar, so descendants count for it as well. Only widgets reached by Tab count, and
            // each control is noted once, at its first stop.
            for (QWidget* control : order)
                if ((widget == control || control->isAncestorOf(widget)) &&
                    widget->focusPolicy() & Qt::TabFocus && !chain.contains(control))
                    chain << control;
            widget = widget->nextInFocusChain();
        }
        QCOMPARE(chain, order);
    }

    // Each row gives the year, SQL run after the base rows, the fifteen texts in the order of
    // Written, and the value of YearIsPingQi after the run.
    void analysesTheShownYear_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("moreSql");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("pingQi");

        // The stem match alone gives the balanced text in entry 7, yet the flag stays false: it
        // follows the column 是否平气, which is 0 for 癸卯.
        QTest::newRow("stem match, not balanced by the table")
            << 2023 << QString() << Year2023 << false;

        // The table now calls 甲辰 balanced, so 太宫(土) becomes 平宫(土) for entry 7 only. The stem
        // sentence in entry 6 still says that there is no match.
        QStringList balanced = Year2024;
        balanced[7] = "纪平宫";
        QTest::newRow("no stem match, balanced by the table")
            << 2024 << "UPDATE 甲子表 SET 是否平气 = 1 WHERE 天干 = '甲' AND 地支 = '辰';"
            << balanced << true;

        // The row 甲卯 has the flag 1 and wrong texts, so a look-up by the stem alone could show up
        // here.
        QTest::newRow("neither: one name for both look-ups")
            << 2024 << QString() << Year2024 << false;

        // Each 太 and each 少 turns into 平, wherever it stands: 太少太宫少 becomes 平平平宫平, whose row
        // supplies 纪平平. Entries 8 to 10 keep the unchanged name, and left(1) keeps their leading
        // 胜, 复 or 郁.
        QStringList several = Year2024;
        several[7] = "纪平平";
        for (int i = 8; i <= 10; ++i)
            several[i] = several[i].left(1) + "太少";
        QTest::newRow("every 太 and 少 balanced")
            << 2024
            << "UPDATE 甲子表 SET 是否平气 = 1 WHERE 天干 = '甲';\n"
               "UPDATE yun SET 岁运 = '太少太宫少' WHERE 属性 = '客运' AND 年干 = '甲';"
            << several << true;

        // The name 宫 has nothing to replace, so the balanced name equals the plain one and all
        // four texts come from the same row, although the flag is true.
        QStringList neither = Year2024;
        neither[7] = "纪宫";
        for (int i = 8; i <= 10; ++i)
            neither[i] = neither[i].left(1) + "宫";
        QTest::newRow("balanced name without 太 or 少")
            << 2024
            << "UPDATE 甲子表 SET 是否平气 = 1 WHERE 天干 = '甲';\n"
               "UPDATE yun SET 岁运 = '宫' WHERE 属性 = '客运' AND 年干 = '甲';"
            << neither << true;

        // A name without a row empties its own text and raises no error; entries 8 to 10 are still
        // found under 少徵(火).
        QStringList noRecord = Year2023;
        noRecord[7] = "";
        QTest::newRow("balanced name has no row")
            << 2023 << "DELETE FROM 五运胜复 WHERE 五运 = '平徵(火)';" << noRecord << false;

        // Entries 0 to 5 come from the year row and turn empty with it, except that entry 0 keeps
        // the colon that is added to the looked-up word. The later look-ups do not depend on that
        // row and give their usual texts.
        QStringList noYearRow = Year2024;
        for (int i = 0; i <= 5; ++i)
            noYearRow[i] = "";
        noYearRow[0] = ":";
        QTest::newRow("no year row")
            << 2024 << "DELETE FROM 甲子表 WHERE 地支 = '辰';" << noYearRow << false;
    }
    void analysesTheShownYear() {
        QFETCH(int, year);
        QFETCH(QString, moreSql);
        QFETCH(QStringList, texts);
        QFETCH(bool, pingQi);
        // The database is written before the program starts, so changed 岁运 rows are in place when
        // the year is set up.
        WriteDatabase(moreSql);
        fixture::StartedProgram program(At(year, 3, 1));
        // Starting from the opposite value makes a run that never sets the flag fail, even where
        // false is expected.
        YearIsPingQi = !pingQi; // the analysis overwrites it
        Press();
        QCOMPARE(Written(), texts);
        QCOMPARE(YearIsPingQi, pingQi);
        QVERIFY(frmYear->isVisible());
        QCOMPARE(frmYear->pos(), QPoint(192, 107));
        // Long texts show from their beginning.
        for (QLineEdit* edit : {frmYear->Edit1, frmYear->Edit2, frmYear->Edit3, frmYear->Edit4})
            QCOMPARE(edit->cursorPosition(), 0);
        // The state is read, never changed.
        QCOMPARE(fixture::SummaryLines().value(1), "岁运:" + SuiYun);
    }

    void rerunKeepsTheWindow() {
        WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        Press();
        // topLevelWidgets also lists hidden windows, so a second analysis window would be counted
        // even if it were not on the screen.
        const auto windowCount = [] {
            int count = 0;
            for (QWidget* widget : QApplication::topLevelWidgets())
                count += qobject_cast<TfrmYear*>(widget) != nullptr;
            return count;
        };
        QCOMPARE(windowCount(), 1);
        // The pages, the position and the memo text all differ from what a new window or the first
        // run gives, so a rebuilt window or a skipped write would show below.
        frmYear->PageControl1->setCurrentIndex(2);
        frmYear->PageControl2->setCurrentIndex(3);
        frmYear->move(300, 200);
        frmYear->Memo6->setPlainText("typed by the user");
        frmYear->close(); // the close box only hides it

        Press();
        QVERIFY(frmYear->isVisible());
        QCOMPARE(windowCount(), 1);
        // The typed text was in Memo6, which is entry 11, so this also proves that a run replaces
        // it.
        QCOMPARE(Written(), Year2024);
        QCOMPARE(frmYear->PageControl1->currentIndex(), 2);
        QCOMPARE(frmYear->PageControl2->currentIndex(), 3);
        QCOMPARE(frmYear->pos(), QPoint(300, 200));

        // Another year: the open window keeps the earlier one until pressed.
        frmMain->ShowYear(2023);
        // ShowYear changes the year of the main window only; the analysis window follows at the
        // next press.
        QCOMPARE(Written(), Year2024);
        Press();
        QCOMPARE(Written(), Year2023);
        QVERIFY(frmMain->isVisible());
    }

    void noteOnTheMethod() {
        WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        Press();
        QTest::mouseClick(frmYear->Button1, Qt::LeftButton);
        QCOMPARE(scope->boxes.Boxes().size(), size_t(1));
        // A copy, because the second note is added to the same list before this text is compared
        // again.
        const testsupport::SeenBox box = scope->boxes.Boxes().front();
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.title, platform::ApplicationTitle());
        const QStringList lines = box.text.split('\n');
        // Checked before the lines are indexed, since a shorter text would be read past its end.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("不同的书关于平气判断是不太相同的,"));
        QVERIFY(lines[1].contains("程士德") && lines[1].contains("内经讲义"));
        QVERIFY(lines[1].endsWith(','));
        QCOMPARE(lines[2],
                 QString("即\"运太过被抑制或运不及得资助,抑制或资助是指司天之气或地支四方正"
                         "气的生克关系而言\""));
        QCOMPARE(lines[3], QString("所以可能在平气判断时与其它书有出入."));
        QVERIFY(!box.text.contains('\r'));
        QCOMPARE(Written(), Year2024);
        QVERIFY(frmYear->isVisible());

        // Enter on the focused button shows the note again.
        QApplication::setActiveWindow(frmYear);
        QVERIFY(QTest::qWaitForWindowActive(frmYear));
        frmYear->Button1->setFocus();
        // A QPushButton answers Space by itself, but Return only when it is a default or
        // auto-default button, so this key is worth its own check.
        QTest::keyClick(frmYear->Button1, Qt::Key_Return);
        QCOMPARE(scope->boxes.Boxes().size(), size_t(2));
        QCOMPARE(scope->boxes.Boxes().back().text, box.text);
        scope->boxes.Clear();
    }

    // With no year set up the state still holds its start values: no stem,
    // and the handover day 1899-12-30, whose day stem is 壬.
    void beforeAnyYearSetUp() {
        WriteDatabase();
        fixture::StartedProgram program(At(2026, 3, 1)); // no January row for 2026
        // Drops whatever the start without a January row may have reported, so the check after the
        // press sees only boxes of the analysis.
        scope->boxes.Clear();
        QCOMPARE(YearStartDate, 0.0);
        Press();
        QVERIFY(scope->boxes.Boxes().empty());
        const QStringList texts = Written();
        QCOMPARE(texts[0], QString(":"));
        // The year stem is still empty, so nothing stands between 年干是 and the comma.
        QCOMPARE(texts[6], QString("交运日日干是壬,年干是,没有形成干德符."));
        // Every position except 0 and 6, which hold fixed characters even when no look-up finds a
        // row.
        for (int i : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14})
            QVERIFY2(texts[i].isEmpty(), qPrintable(texts[i]));
        QVERIFY(frmYear->isVisible());
    }

    // A failing look-up leaves what the earlier ones wrote, the rest as the
    // previous analysis left it, and does not show the window.
    void failingLookUp() {
        // The first run fills the window with 2024, so that texts left over from it can be told
        // from those of 2023.
        WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        Press();
        frmYear->close();
        frmMain->ShowYear(2023);
        // Dropped only after 2023 has been set up, so the analysis is what meets the missing
        // table.
        fixture::RunSql("DROP TABLE 司天在泉");
        Press();
        QCOMPARE(scope->boxes.Boxes().size(), size_t(1));
        QVERIFY2(scope->boxes.Texts()[0].contains("司天在泉"), qPrintable(scope->boxes.Texts()[0]));
        QCOMPARE(scope->boxes.Boxes().front().icon, QMessageBox::Critical);
        // Entries 0 to 10 are written before 司天在泉 is needed and already show 2023; entries 11 to
        // 14 would come from that table and still show 2024.
        QCOMPARE(Written(), Year2023.mid(0, 11) + Year2024.mid(11));
        QVERIFY(!frmYear->isVisible());
        scope->boxes.Clear();

        // An open window stays open with the same mixture.
        frmYear->Show();
        Press();
        // The list was cleared before, so this counts one new box for the second failure.
        QCOMPARE(scope->boxes.Boxes().size(), size_t(1));
        QVERIFY(frmYear->isVisible());
        QCOMPARE(Written(), Year2023.mid(0, 11) + Year2024.mid(11));
        QVERIFY(frmMain->isVisible());
        scope->boxes.Clear();
    }
};

// Supplies main with a QApplication, which the widgets under test need.
QTEST_MAIN(TestYearAnalysis)
#include "test_yearanalysis.moc"
