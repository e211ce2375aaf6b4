// The rule-derived doctrine rows, the text source parser and the document
// conversion, without files.

#include "doctrine.h"
#include "sources.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>
#include <set>

using namespace doctrine;

namespace {

// Stems in cycle order, so position equals index: 甲 is 0 and 癸 is 9.
const QStringList kStemsList = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
// Branches in cycle order, 子 at 0 to 亥 at 11. guestQiRows_data pairs this list with its expected
// rows by position, so the order matters.
const QStringList kBranchesList = {"子", "丑", "寅", "卯", "辰", "巳",
                                   "午", "未", "申", "酉", "戌", "亥"};

// The step cells of the row of a kind and a stem (or branch) of a built table.
QStringList RowCells(const Table& t, const QString& kind, const QString& owner) {
    // Three leading columns (kind, owner and one more) come before the steps, and the order column
    // closes the row.
    const int first = 3;
    // With the five steps of the movement table the row has nine columns, so 9 - 3 - 1 gives 5;
    // the qi table has six steps and ten columns.
    const int count = t.columns.size() - first - 1; // the step columns, before order
    // The first matching row wins. A second one would go unseen here, which is why the tests pair
    // this with CountRows.
    for (const QVariantList& row : t.rows) {
        if (row.at(0).toString() == kind && row.at(1).toString() == owner) {
            QStringList cells;
            for (int i = 0; i < count; ++i) {
                cells << row.at(first + i).toString();
            }
            return cells;
        }
    }
    // A row that is absent gives an empty list, which joins to the same empty string as a row of
    // blank cells.
    return {};
}

// Counts the rows of one kind and owner, to catch both a missing and a repeated row. An empty
// owner selects the rows common to all years.
int CountRows(const Table& t, const QString& kind, const QString& owner) {
    int n = 0;
    for (const QVariantList& row : t.rows) {
        // The comparison binds tighter than the assignment, so each row adds the truth value of
        // both conditions, 1 or 0.
        n += row.at(0).toString() == kind && row.at(1).toString() == owner;
    }
    return n;
}

// Collects the names of the years for which a rule of stem and branch index holds, over the whole
// sixty-year cycle.
std::set<QString> JiaziWhere(bool (*rule)(int, int)) {
    std::set<QString> years;
    // Stem and branch advance together, and 60 is the least common multiple of 10 and 12, so the
    // loop meets each valid pair once. For i = 12 the pair is stem 2 and branch 0, which is 丙子.
    for (int i = 0; i < 60; ++i) {
        if (rule(i % 10, i % 12)) {
            years.insert(StemName(i % 10) + BranchName(i % 12));
        }
    }
    return years;
}

// Turns a blank-separated list into a set, so expected years can be written in any order and still
// compare equal to the result of JiaziWhere.
std::set<QString> Years(const QString& list) {
    std::set<QString> years;
    for (const QString& y : list.split(' ')) {
        years.insert(y);
    }
    return years;
}

// Joins in the set's own sorted order. Equal sets therefore give equal strings, and a failed
// comparison prints the years themselves.
QString Describe(const std::set<QString>& s) {
    QStringList l(s.begin(), s.end());
    return l.join(' ');
}

// The field names handed to the parser in the tests of the source format; a record must give each
// of them exactly once with text.
const QStringList kWuyunFields = {"三气之纪", "胜", "复", "郁发"};

} // namespace

// The slots share no state. A slot ending in _data fills the table for the slot named without that
// ending, which QTest then runs once per row.
class TestDoctrine : public QObject {
    Q_OBJECT

private slots:
    void movementRows_data() {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("guest2");
        // The stem doubles as the row's name, so a failure reports which year stem was wrong.
        auto add = [](const char* stem, const char* year, const char* host, const char* guest,
                      const char* guest2) {
            QTest::newRow(stem) << QString(stem) << QString(year) << QString(host) << QString(guest)
                                << QString(guest2);
        };
        // The two guest rows differ after the sequence wraps. 客运 keeps alternating 太 and 少, so
        // after 太羽 comes 少角; 客运2 takes over the host's cells rotated, so after 太羽 comes the host's
        // own 太角.
        add("甲", "太宫(土)", "太角(木) 少徵(火) 太宫(土) 少商(金) 太羽(水)",
            "太宫(土) 少商(金) 太羽(水) 少角(木) 太徵(火)",
            "太宫(土) 少商(金) 太羽(水) 太角(木) 少徵(火)");
        add("乙", "少商(金)", "太角(木) 少徵(火) 太宫(土) 少商(金) 太羽(水)",
            "少商(金) 太羽(水) 少角(木) 太徵(火) 少宫(土)",
            "少商(金) 太羽(水) 太角(木) 少徵(火) 太宫(土)");
        add("丙", "太羽(水)", "太角(木) 少徵(火) 太宫(土) 少商(金) 太羽(水)",
            "太羽(水) 少角(木) 太徵(火) 少宫(土) 太商(金)",
            "太羽(水) 太角(木) 少徵(火) 太宫(土) 少商(金)");
        // From 丁 to 辛 the host row starts with 少角 instead of 太角. The year movement here is itself
        // the first step, so nothing wraps and all three rows are equal.
        add("丁", "少角(木)", "少角(木) 太徵(火) 少宫(土) 太商(金) 少羽(水)",
            "少角(木) 太徵(火) 少宫(土) 太商(金) 少羽(水)",
            "少角(木) 太徵(火) 少宫(土) 太商(金) 少羽(水)");
        add("戊", "太徵(火)", "少角(木) 太徵(火) 少宫(土) 太商(金) 少羽(水)",
            "太徵(火) 少宫(土) 太商(金) 少羽(水) 太角(木)",
            "太徵(火) 少宫(土) 太商(金) 少羽(水) 少角(木)");
        add("己", "少宫(土)", "少角(木) 太徵(火) 少宫(土) 太商(金) 少羽(水)",
            "少宫(土) 太商(金) 少羽(水) 太角(木) 少徵(火)",
            "少宫(土) 太商(金) 少羽(水) 少角(木) 太徵(火)");
        add("庚", "太商(金)", "少角(木) 太徵(火) 少宫(土) 太商(金) 少羽(水)",
            "太商(金) 少羽(水) 太角(木) 少徵(火) 太宫(土)",
            "太商(金) 少羽(水) 少角(木) 太徵(火) 少宫(土)");
        add("辛", "少羽(水)", "少角(木) 太徵(火) 少宫(土) 太商(金) 少羽(水)",
            "少羽(水) 太角(木) 少徵(火) 太宫(土) 少商(金)",
            "少羽(水) 少角(木) 太徵(火) 少宫(土) 太商(金)");
        // The host row returns to 太角 for 壬 and 癸. As with 丁, a year movement in the first step
        // leaves host and both guest rows the same.
        add("壬", "太角(木)", "太角(木) 少徵(火) 太宫(土) 少商(金) 太羽(水)",
            "太角(木) 少徵(火) 太宫(土) 少商(金) 太羽(水)",
            "太角(木) 少徵(火) 太宫(土) 少商(金) 太羽(水)");
        add("癸", "少徵(火)", "太角(木) 少徵(火) 太宫(土) 少商(金) 太羽(水)",
            "少徵(火) 太宫(土) 少商(金) 太羽(水) 少角(木)",
            "少徵(火) 太宫(土) 少商(金) 太羽(水) 太角(木)");
    }

    // The rows as written, one of each kind per stem, each carrying the year
    // movement in 岁运.
    void movementRows() {
        QFETCH(QString, stem);
        QFETCH(QString, year);
        QFETCH(QString, host);
        QFETCH(QString, guest);
        QFETCH(QString, guest2);
        // Built anew for each data row, so no run depends on another.
        const Table yun = YunTable();
        const struct {
            const char* kind;
            QString cells;
        } expected[] = {{"主运", host}, {"客运", guest}, {"客运2", guest2}};
        for (const auto& e : expected) {
            // Exactly one row is required before the cells are compared, since RowCells would hide
            // a duplicate.
            QCOMPARE(CountRows(yun, e.kind, stem), 1);
            QCOMPARE(RowCells(yun, e.kind, stem).join(' '), e.cells);
        }
        // Covers whatever rows carry this stem, not just the three kinds above, so a further kind
        // with a stem must hold the same year movement.
        for (const QVariantList& row : yun.rows) {
            if (row.at(1).toString() == stem) {
                QCOMPARE(row.at(2).toString(), year);
            }
        }
        // The cell in the table and the one computed from the stem index must agree, because other
        // code may derive it either way.
        QCOMPARE(MovementCell(YearMovement(StemIndex(stem))), year);
    }

    void commonYunRows() {
        const Table yun = YunTable();
        // These kinds belong to no stem, so their owner cell reads as an empty string.
        for (const char* kind : {"公历", "交司", "分析"}) {
            QCOMPARE(CountRows(yun, kind, ""), 1);
        }
        // The step cells of this row are blank in the built table. The count above has already
        // shown that the row exists, which this join alone could not.
        QCOMPARE(RowCells(yun, "公历", "").join(""), QString());
        QCOMPARE(RowCells(yun, "交司", "").join(' '),
                 QString("大寒日 春分后十三日 芒种后十日 处暑后七日 立冬后四日"));
        for (const QString& c : RowCells(yun, "分析", "")) {
            QVERIFY(!c.isEmpty());
        }
        // The grid's order: 公历 交司 主运 客运 客运2 分析.
        QMap<QString, int> order;
        // Rows of one kind overwrite each other here, so a kind with ten rows is represented by
        // the order value of its last one.
        for (const QVariantList& row : yun.rows) {
            order[row.at(0).toString()] = row.last().toInt();
        }
        // Strict comparison also rejects equal order values, and a kind that were absent would
        // read as 0 from the map.
        QVERIFY(order["公历"] < order["交司"] && order["交司"] < order["主运"] &&
                order["主运"] < order["客运"] && order["客运"] < order["客运2"] &&
                order["客运2"] < order["分析"]);
    }

    void guestQiRows_data() {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("cells");
        // Each list is the one before it rotated left by one step: 子 and 午 start with 太阳寒水 and
        // continue with 厥阴风木, with which 丑 and 未 start.
        const char* ziWu = "太阳寒水 厥阴风木 少阴君火 太阴湿土 少阳相火 阳明燥金";
        const char* chouWei = "厥阴风木 少阴君火 太阴湿土 少阳相火 阳明燥金 太阳寒水";
        const char* yinShen = "少阴君火 太阴湿土 少阳相火 阳明燥金 太阳寒水 厥阴风木";
        const char* maoYou = "太阴湿土 少阳相火 阳明燥金 太阳寒水 厥阴风木 少阴君火";
        const char* chenXu = "少阳相火 阳明燥金 太阳寒水 厥阴风木 少阴君火 太阴湿土";
        const char* siHai = "阳明燥金 太阳寒水 厥阴风木 少阴君火 太阴湿土 少阳相火";
        // Branches six apart have the same guest qi, so the six lists are given twice in branch
        // order; 午 at index 6 gets the list of 子 at index 0.
        const char* rows[12] = {ziWu, chouWei, yinShen, maoYou, chenXu, siHai,
                                ziWu, chouWei, yinShen, maoYou, chenXu, siHai};
        for (int b = 0; b < 12; ++b) {
            QTest::newRow(kBranchesList[b].toUtf8()) << kBranchesList[b] << QString(rows[b]);
        }
    }

    void guestQiRows() {
        QFETCH(QString, branch);
        QFETCH(QString, cells);
        const Table qi = QiTable();
        QCOMPARE(CountRows(qi, "客气", branch), 1);
        const QStringList row = RowCells(qi, "客气", branch);
        QCOMPARE(row.join(' '), cells);
        const int b = BranchIndex(branch);
        // The governing qi is the guest of step three, index 2, and the qi in the fountain that of
        // step six, index 5. For 子 these are 少阴君火 and 阳明燥金.
        QCOMPARE(QiName(SiTian(b)), row.at(2));
        QCOMPARE(QiName(ZaiQuan(b)), row.at(5));
        // Every branch has its not-shown rows, with a text in every step.
        for (const char* kind : {"分析", "司天客主分析", "在泉客主分析", "客气治则", "运气合治"}) {
            // A missing row would give an empty cell list and the inner loop would pass without
            // checking anything, so the count comes first.
            QCOMPARE(CountRows(qi, kind, branch), 1);
            for (const QString& c : RowCells(qi, kind, branch)) {
                QVERIFY2(!c.isEmpty(), kind);
            }
        }
    }

    void commonQiRows() {
        const Table qi = QiTable();
        // The host order has 少阳相火 before 太阴湿土, while the guest lists have 太阴湿土 first. The two
        // sequences must not be built from one another by rotation alone.
        QCOMPARE(RowCells(qi, "主气", "").join(' '),
                 QString("厥阴风木 少阴君火 少阳相火 太阴湿土 阳明燥金 太阳寒水"));
        QCOMPARE(RowCells(qi, "交司", "").join(' '), QString("大寒 春分 小满 大暑 秋分 小雪"));
        // 司天 stands in step three and 在泉 in step six, the same places from which guestQiRows reads
        // them.
        QCOMPARE(RowCells(qi, "司天在泉", "").join(' '),
                 QString("在泉左间 司天右间 司天 司天左间 在泉右间 在泉"));
        QCOMPARE(RowCells(qi, "公历", "").join(""), QString());
        // Guards the loop below, which has nothing to check when the row is absent.
        QCOMPARE(CountRows(qi, "主气治则", ""), 1);
        for (const QString& c : RowCells(qi, "主气治则", "")) {
            QVERIFY(!c.isEmpty());
        }
    }

    void hostGuestJudgement_data() {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("guest");
        QTest::addColumn<QString>("cell");
        // The enum travels through the data table as an int and is cast back in the test function.
        auto q = [](Qi x) { return static_cast<int>(x); };
        // The cell reads host element, guest element, whether the two agree, and whether the order
        // is favourable (顺) or contrary (逆).
        QTest::newRow("host generates guest")
            << q(Qi::JueYin) << q(Qi::ShaoYin) << QString("主木客火,相得,顺");
        QTest::newRow("guest generates host")
            << q(Qi::JueYin) << q(Qi::TaiYang) << QString("主木客水,相得,顺");
        QTest::newRow("same qi") << q(Qi::TaiYin) << q(Qi::TaiYin) << QString("主土客土,相得,顺");
        // Disagreement alone does not make the order contrary: a guest that restrains the host is
        // still 顺, while a host that restrains the guest is 逆.
        QTest::newRow("guest restrains host")
            << q(Qi::JueYin) << q(Qi::YangMing) << QString("主木客金,不相得,顺");
        QTest::newRow("host restrains guest")
            << q(Qi::JueYin) << q(Qi::TaiYin) << QString("主木客土,不相得,逆");
        QTest::newRow("fire guest on metal")
            << q(Qi::YangMing) << q(Qi::ShaoYang) << QString("主金客火,不相得,顺");
        // Both qi are fire, so the elements cannot decide the case and the rank does. With 少阳 as
        // guest on 少阴 the order is contrary; the reverse pair in the next row is favourable.
        QTest::newRow("minister in sovereign's place")
            << q(Qi::ShaoYin) << q(Qi::ShaoYang) << QString("主火客火,臣位君,逆");
        QTest::newRow("sovereign in minister's place")
            << q(Qi::ShaoYang) << q(Qi::ShaoYin) << QString("主火客火,君位臣,顺");
    }

    void hostGuestJudgement() {
        QFETCH(int, host);
        QFETCH(int, guest);
        QFETCH(QString, cell);
        // The argument order is host first. Swapping the two would change the result, as the wood
        // and earth pair shows.
        QCOMPARE(HostGuestCell(static_cast<Qi>(host), static_cast<Qi>(guest)), cell);
    }

    // The qi grid's 分析 row of 子 years: step three is the sovereign fire on
    // the minister's place.
    void analysisRowOfZi() {
        // Each step pairs the host qi with the guest qi of 子. Step one has host 厥阴 (wood) and
        // guest 太阳 (water), which generates it, hence 相得,顺; step five has host 阳明 (metal) and
        // guest 少阳 (fire), hence 不相得,顺.
        QCOMPARE(RowCells(QiTable(), "分析", "子").join(' '),
                 QString("主木客水,相得,顺 主火客木,相得,顺 主火客火,君位臣,顺 "
                         "主土客土,相得,顺 主金客火,不相得,顺 主水客金,相得,顺"));
    }

    void sixtyYearNames() {
        // The predicates overlap on purpose: 戊午, 乙酉, 己丑 and 己未 satisfy 天符, 岁会 and 太乙天符 alike. The
        // name cell of the sixty-year table, by contrast, writes just 太乙天符 for them.
        const struct {
            const char* name;
            bool (*rule)(int, int);
            const char* years;
        } cases[] = {
            {"天符", IsTianFu, "己丑 己未 乙卯 乙酉 丙辰 丙戌 丁巳 丁亥 戊子 戊午 戊寅 戊申"},
            {"岁会", IsSuiHui, "丁卯 戊午 甲辰 甲戌 己丑 己未 乙酉 丙子"},
            {"太乙天符", IsTaiYiTianFu, "戊午 乙酉 己丑 己未"},
            {"同天符", IsTongTianFu, "甲辰 甲戌 庚子 庚午 壬寅 壬申"},
            {"同岁会", IsTongSuiHui, "辛丑 辛未 癸卯 癸酉 癸巳 癸亥"},
            {"平气", IsPingQi,
             "戊辰 戊戌 庚子 庚午 庚寅 庚申 乙卯 乙酉 丁巳 丁亥 己丑 己未 丁卯 辛亥 癸巳"},
        };
        // Compares complete sets, so a year wrongly admitted by a rule fails just as a missing one
        // does.
        for (const auto& c : cases) {
            QCOMPARE(Describe(JiaziWhere(c.rule)), Describe(Years(c.years)));
        }
    }

    void jiaziRows() {
        const Table t = JiaziTable();
        QCOMPARE(t.rows.size(), size_t(60));
        // Together with the row count, a set of sixty distinct names proves that no year is
        // repeated.
        std::set<QString> pairs;
        QMap<QString, QVariantList> byYear;
        for (const QVariantList& row : t.rows) {
            const QString year = row.at(0).toString() + row.at(1).toString();
            pairs.insert(year);
            byYear[year] = row;
            // Columns 2 to 7 hold text that must be present in every year; column 8 is the flag
            // checked next.
            for (int i = 2; i < 8; ++i) {
                QVERIFY2(!row.at(i).toString().isEmpty(), qPrintable(year + t.columns.at(i)));
            }
            QVERIFY(row.at(8).toInt() == 0 || row.at(8).toInt() == 1);
            // The stored flag must be the outcome of the rule itself, whose list of years
            // sixtyYearNames fixes.
            QCOMPARE(row.at(8).toInt() == 1,
                     IsPingQi(StemIndex(row.at(0).toString()), BranchIndex(row.at(1).toString())));
        }
        QCOMPARE(pairs.size(), size_t(60));
        // The relation compares the year movement with the governing qi. 甲子 has earth under fire,
        // which generates it: 顺化. 戊辰 has fire under water, which restrains it: 天刑. 己卯 has earth
        // generating metal: 小逆. 丙寅 has water restraining fire: 不和.
        const struct {
            const char* year;
            const char* word;
            const char* name;
        } cases[] = {
            {"甲辰", "运气同化", "岁会、同天符,不和"},
            {"甲戌", "运气同化", "岁会、同天符,不和"},
            {"戊午", "运气同化", "太乙天符"},
            {"丙辰", "运气同化", "天符"},
            {"丙子", "运气同化", "岁会,不和"},
            {"丁卯", "运气同化", "岁会,天刑"},
            {"庚子", "运气同化", "同天符,天刑"},
            {"壬寅", "运气同化", "同天符,小逆"},
            {"癸巳", "运气同化", "同岁会,顺化"},
            {"辛丑", "运气同化", "同岁会,天刑"},
            {"甲子", "运气异化", "顺化"},
            {"戊辰", "运气异化", "天刑"},
            {"己卯", "运气异化", "小逆"},
            {"丙寅", "运气异化", "不和"},
        };
        for (const auto& c : cases) {
            QCOMPARE(byYear[c.year].at(2).toString(), QString(c.word));
            QCOMPARE(byYear[c.year].at(3).toString(), QString(c.name));
        }
        // One year from the balanced list and one outside it, to fix the wording that
        // concurrentTreatmentAgreesWithBalance relies on.
        QVERIFY(byYear["戊辰"].at(5).toString().contains("是为平气"));
        QVERIFY(byYear["甲子"].at(5).toString().contains("非平气"));
    }

    // The name cell holds the 同化 names first, then the year's relation of
    // the five-way scheme (天符 written once, by the 同化 name); the judgement
    // holds a clause for every name.
    void yearNamesAndRelations() {
        const QStringList relations = {"顺化", "天刑", "小逆", "不和"};
        // The clause that the judgement text must contain for a name or a relation; the lookups
        // below use the name exactly as the cell writes it.
        const QMap<QString, QString> clauseOf = {
            {"天符", "名为执法"},      {"岁会", "名为行令"},      {"太乙天符", "名为贵人"},
            {"同天符", "其化同天符"},  {"同岁会", "其化同岁会"},  {"顺化", "气生运,为顺化"},
            {"天刑", "气克运,为天刑"}, {"小逆", "运生气,为小逆"}, {"不和", "运克气,为不和"},
        };
        QMap<QString, int> tongHua;
        QMap<QString, int> relation;
        for (const QVariantList& row : JiaziTable().rows) {
            const QString year = row.at(0).toString() + row.at(1).toString();
            const QString cell = row.at(3).toString();
            const QString judgement = row.at(4).toString();
            // A comma separates the names from the relation, and 、 separates the names from each
            // other. 甲辰 reads 岁会、同天符,不和 and gives two names and one relation.
            const QStringList parts = cell.split(',');
            QVERIFY2(parts.size() <= 2, qPrintable(year + cell));
            QStringList names = parts.first().split("、");
            QString rel = parts.size() == 2 ? parts.last() : QString();
            // A cell without a comma is ambiguous: 甲子 holds just the relation 顺化, while 戊午 holds
            // just the name 太乙天符. Moving a relation out of the list leaves the names empty.
            if (parts.size() == 1 && relations.contains(names.first())) {
                rel = names.takeFirst(); // a year of no 同化 name
            }
            QVERIFY2(rel.isEmpty() || relations.contains(rel), qPrintable(year + cell));
            for (const QString& n : names) {
                QVERIFY2(clauseOf.contains(n) && !relations.contains(n), qPrintable(year + cell));
                // A name written twice in one cell would also be counted twice in the totals
                // below.
                QVERIFY2(names.count(n) == 1, qPrintable(year + cell));
                ++tongHua[n];
                QVERIFY2(judgement.contains(clauseOf[n]), qPrintable(year + judgement));
            }
            // Movement and governing qi are of one element in these years, so none of the four
            // other relations applies and the cell must end without one.
            const bool tianFu = names.contains("天符") || names.contains("太乙天符");
            QVERIFY2(rel.isEmpty() == tianFu, qPrintable(year + cell));
            // Plain counting also finds 天符 inside 同天符, so those hits are subtracted. What is left,
            // alone or within 太乙天符, may occur once at most.
            QVERIFY2(cell.count("天符") - cell.count("同天符") <= 1, qPrintable(year + cell));
            // Years with 太乙天符 count under 天符 here, because the five-way scheme knows no separate
            // entry for them.
            ++relation[tianFu ? "天符" : rel];
            if (!rel.isEmpty()) {
                QVERIFY2(judgement.contains(clauseOf[rel]), qPrintable(year + judgement));
            }
            // The word 运气异化 is due exactly when no 同化 name was found, in both directions.
            QCOMPARE(names.isEmpty(), row.at(2).toString() == "运气异化");
        }
        // 太乙天符 is both 天符 and 岁会.
        QCOMPARE(tongHua["天符"] + tongHua["太乙天符"], 12);
        // The four 太乙天符 years are added because their cells do not repeat 岁会; the remaining four
        // are named 岁会 outright.
        QCOMPARE(tongHua["岁会"] + tongHua["太乙天符"], 8);
        QCOMPARE(tongHua["太乙天符"], 4);
        QCOMPARE(tongHua["同天符"], 6);
        QCOMPARE(tongHua["同岁会"], 6);
        // Five relations of twelve years each account for the whole cycle of sixty.
        for (const char* r : {"天符", "顺化", "天刑", "小逆", "不和"}) {
            QVERIFY2(relation[r] == 12, r);
        }
    }

    // 六微旨大论: 中执法者，其病速而危；中行令者，其病徐而持；中贵人者，其病暴而死.
    void sayingOfTheThreeKinds() {
        const struct {
            const char* name;
            const char* clause;
        } kinds[] = {
            {"天符", "名为执法,中邪者病速而危"},
            {"岁会", "名为行令,中邪者病徐而持"},
            {"太乙天符", "名为贵人,中邪者病暴而死"},
        };
        for (const QVariantList& row : JiaziTable().rows) {
            const QString year = row.at(0).toString() + row.at(1).toString();
            // Splitting at both separators compares whole names. A substring test would find 天符 in
            // 同天符 and demand a clause that such a year does not have.
            const QStringList names = row.at(3).toString().split(QRegularExpression("[、,]"));
            const QString judgement = row.at(4).toString();
            for (const auto& k : kinds) {
                // Equality works both ways: a year with the name must have the clause, and a year
                // without the name must not.
                QVERIFY2(names.contains(k.name) == judgement.contains(k.clause),
                         qPrintable(year + judgement));
            }
        }
    }

    // 运气同治 agrees with 平气判断 and 是否平气 of its row: a balanced year is
    // not told to cut down an excess, but for one half of the year it names;
    // a year that is not balanced is not called balanced but for one half; a
    // deficient movement is never treated as in excess.
    void concurrentTreatmentAgreesWithBalance() {
        // Phrases that treat the movement as in excess; any one of them in a clause is enough.
        const QStringList excessWords = {"折其偏盛", "泻其有余", "抑运", "独盛",
                                         "尤盛",     "更盛",     "复盛"};
        // Phrases that call the qi balanced or supported, matched in the same way.
        const QStringList balanceWords = {"自平", "得平", "气和", "得助"};
        auto says = [](const QString& clause, const QStringList& words) {
            for (const QString& w : words) {
                if (clause.contains(w)) {
                    return true;
                }
            }
            return false;
        };
        // A clause that names the first or second half of the year speaks for that half, and so is
        // exempt from the rules for the year as a whole.
        auto half = [](const QString& clause) {
            return clause.contains("上半年") || clause.contains("下半年");
        };
        for (const QVariantList& row : JiaziTable().rows) {
            const int stem = StemIndex(row.at(0).toString());
            const int branch = BranchIndex(row.at(1).toString());
            const QString year = row.at(0).toString() + row.at(1).toString();
            const QString text = row.at(6).toString();
            const bool ping = row.at(8).toInt() == 1;
            // The judgement must contain the phrase exactly when the flag is set; 非平气 does not
            // contain it.
            QCOMPARE(row.at(5).toString().contains("是为平气"), ping);
            // The principle, before the sentence on the two halves' qi.
            const qsizetype tail = text.indexOf(";上半年司天");
            // The index must be above zero, so the marker has to be present and some principle has
            // to stand before it.
            QVERIFY2(tail > 0, qPrintable(year + text));
            // Each clause is judged on its own, so that a mention of one half of the year excuses
            // that clause and no other.
            const QStringList clauses = text.left(tail).split(';');
            bool excessHalf = false;
            bool balancedHalf = false;
            for (const QString& c : clauses) {
                const bool excess = says(c, excessWords);
                const bool balanced = says(c, balanceWords);
                // No exemption for halves applies here: a deficient stem may not have an excess
                // phrase in any clause.
                QVERIFY2(!(excess && !IsExcessStem(stem)), qPrintable(year + c));
                // A balanced year may mention an excess just in a clause limited to one half; the
                // next check is its mirror for years that are not balanced.
                QVERIFY2(!(ping && excess && !half(c)), qPrintable(year + c));
                QVERIFY2(!(!ping && balanced && !half(c)), qPrintable(year + c));
                excessHalf |= excess && half(c);
                balancedHalf |= balanced && half(c);
            }
            // A balanced year with an excess half names the other half balanced.
            QVERIFY2(!(ping && excessHalf) || balancedHalf, qPrintable(year + text));
            if (IsTongSuiHui(stem, branch)) {
                // Read as the deficient 天符 years do, by the qi in the fountain.
                for (const char* w : {"不及之运得在泉", "相助", "下半年气和而专", "防其偏盛"}) {
                    QVERIFY2(text.contains(w), qPrintable(year + text));
                }
                // The text must name the very qi that ZaiQuan gives for the branch, not merely
                // speak of help from the fountain.
                QVERIFY2(text.contains(QiName(ZaiQuan(branch))), qPrintable(year + text));
            }
        }
        // Filled in a lambda that is called at once, so the map can be const.
        const QMap<QString, QVariantList> byYear = [] {
            QMap<QString, QVariantList> m;
            for (const QVariantList& row : JiaziTable().rows) {
                m[row.at(0).toString() + row.at(1).toString()] = row;
            }
            return m;
        }();
        // 庚 is metal in excess. The governing 少阴君火 restrains it in the first half, while 阳明燥金 in
        // the fountain is metal again in the second, so the text must speak of both halves.
        for (const char* year : {"庚子", "庚午"}) {
            const QString text = byYear[year].at(6).toString();
            QVERIFY2(text.contains("上半年其气得平") && text.contains("下半年运与在泉同为金"),
                     qPrintable(text));
        }
        // 癸 is deficient fire and the fountain qi of 巳 is 少阳相火, also fire, so the movement is
        // helped in the second half. The closing semicolon fixes where the principle ends.
        QVERIFY(byYear["癸巳"].at(6).toString().startsWith(
            "不及之运得在泉少阳相火同气(火)相助,下半年气和而专,治宜调和,防其偏盛;"));
    }

    // The year flavours of 六元正纪大论: thirty pairs, each of one stem and of
    // branches six apart (the same governing qi), every year in one pair;
    // 运气合治 of every year begins with its pair's flavours.
    void yearFlavoursOfTheChapter() {
        const std::vector<YearPairFlavours>& table = YearPairFlavourTable();
        QCOMPARE(table.size(), size_t(30));
        std::set<QString> years;
        for (const YearPairFlavours& f : table) {
            // Both years of the pair go through the same checks.
            for (const QString& y : {f.first, f.second}) {
                // Insertion fails for a year already seen, so this names the first year that
                // stands in two pairs.
                QVERIFY2(years.insert(y).second, qPrintable(y));
                // Stem and branch must be able to meet in the cycle, which is so when their
                // indices are both even or both odd.
                QVERIFY2(IsJiaziPair(StemIndex(y.left(1)), BranchIndex(y.mid(1))), qPrintable(y));
            }
            QCOMPARE(f.first.left(1), f.second.left(1));
            // Also fixes the order within the pair, with the second branch six places after the
            // first: 子 at 0 leads to 午 at 6, and the remainder handles a pair that passes 亥.
            QCOMPARE((BranchIndex(f.first.mid(1)) + 6) % 12, BranchIndex(f.second.mid(1)));
        }
        QCOMPARE(years.size(), size_t(60));

        QMap<QString, QString> combined;
        for (const QVariantList& row : JiaziTable().rows) {
            combined[row.at(0).toString() + row.at(1).toString()] = row.at(7).toString();
        }
        for (const YearPairFlavours& f : table) {
            // The head is put together from the table's own fields, so this checks how the row
            // uses them; the literal years further down check the flavours themselves.
            const QString head =
                "上" + f.upper + ",中" + f.middle + ",下" + f.lower + "(六元正纪大论);";
            for (const QString& y : {f.first, f.second}) {
                QVERIFY2(combined[y].startsWith(head), qPrintable(y + combined[y]));
                // The treatment of a qi in excess follows.
                QVERIFY2(combined[y].contains("司天,") && combined[y].contains("在泉,"),
                         qPrintable(y + combined[y]));
            }
        }
        // As the chapter gives them (其化上…，中…，下…，药食宜也).
        QVERIFY(combined["甲子"].startsWith("上咸寒,中苦热,下酸热("));
        // The same flavours as 甲子, its partner in the pair. The opening bracket at the end makes
        // sure that nothing follows the lower flavour.
        QVERIFY(combined["甲午"].startsWith("上咸寒,中苦热,下酸热("));
        QVERIFY(combined["甲申"].startsWith("上咸寒,中咸和,下辛凉("));
        QVERIFY(combined["甲寅"].startsWith("上咸寒,中咸和,下辛凉("));
        QVERIFY(combined["丙戌"].startsWith("上苦热,中咸温,下甘热("));
        QVERIFY(combined["丙辰"].startsWith("上苦热,中咸温,下甘热("));
        QVERIFY(combined["癸亥"].startsWith("上辛凉,中咸和,下咸寒("));
        // Stem 0 with branch 1 would be 甲丑, which the cycle never reaches, so the lookup must
        // throw and not return some pair's flavours.
        QVERIFY_THROWS_EXCEPTION(DoctrineError, FlavoursOfYear(0, 1));
    }

    void tianganHe() {
        QStringList rows;
        for (const QVariantList& row : TianganHeTable().rows) {
            rows << row.at(0).toString() + row.at(1).toString() + ":" + row.at(2).toString();
        }
        // The first stem of each row is the one with the odd index, its partner five places away:
        // 乙 is 1 and 庚 is 6. No row exists for the reverse order, and the row order is compared
        // too.
        QCOMPARE(rows.join(' '), QString("乙庚:乙庚合化金 丁壬:丁壬合化木 己甲:甲己合化土 "
                                         "辛丙:丙辛合化水 癸戊:戊癸合化火"));
    }

    void balancedForm() {
        QCOMPARE(BalancedForm("太宫(土)"), QString("平宫(土)"));
        QCOMPARE(BalancedForm("少徵(火)"), QString("平徵(火)"));
        // Every 太 and 少 in the text is replaced, not just the first, and a cell that is balanced
        // already stays as it is.
        QCOMPARE(BalancedForm("太少太"), QString("平平平"));
        QCOMPARE(BalancedForm("平角(木)"), QString("平角(木)"));
    }

    void parsesSourceFormat() {
        // Mixes both line endings on purpose, and puts a comment line, blank lines and a
        // full-width colon where a careless parser would end or corrupt a field.
        const QString text = "# 注释\r\n"
                             "[太宫(土)]\r\n"
                             "三气之纪: 第一行\r\n"
                             "第二行：含全角冒号\r\n"
                             "\r\n"
                             "空行之后\r\n"
                             "胜:紧接文字\n"
                             "# 字段中的注释行被跳过\n"
                             "复: 一行\n"
                             "郁发: 末行\n"
                             "\n"
                             "\n"
                             "[司天 厥阴风木]\n"
                             "三气之纪: a\n胜: b\n复: c\n郁发: d\n";
        const std::vector<TextRecord> records = ParseTextSource(text, kWuyunFields, "t.txt");
        QCOMPARE(records.size(), size_t(2));
        QCOMPARE(records[0].key, QStringList{"太宫(土)"});
        // A blank line between two lines of text belongs to the field. The line with the
        // full-width colon is plain text, since it does not start a field.
        QCOMPARE(records[0].fields.at("三气之纪"),
                 QString("第一行\n第二行：含全角冒号\n\n空行之后"));
        // No blank is needed after the colon, and the comment line that follows adds nothing to
        // the text.
        QCOMPARE(records[0].fields.at("胜"), QString("紧接文字"));
        // The two blank lines before the next key are dropped from the end of the field.
        QCOMPARE(records[0].fields.at("郁发"), QString("末行"));
        QCOMPARE(records[1].key, (QStringList{"司天", "厥阴风木"}));
        QCOMPARE(records[1].line, 13);
    }

    void rejectsBadSources_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The three fields after 三气之纪, valid as they stand, so that the cases using them fail for
        // the first field alone.
        const QString rest = "胜: b\n复: c\n郁发: d\n";
        QTest::newRow("misspelt field") << "[k]\n三气之纪: a\n胜: b\n复: c\n郁法: d\n"
                                        << "t.txt:5: unknown field \"郁法\"";
        QTest::newRow("field twice") << "[k]\n三气之纪: a\n三气之纪: a2\n" + rest
                                     << "t.txt:3: field \"三气之纪\" given twice";
        QTest::newRow("missing field") << "[k]\n三气之纪: a\n胜: b\n复: c\n[k2]\n"
                                       << "t.txt:1: [k]: field \"郁发\" is missing";
        QTest::newRow("empty field") << "[k]\n三气之纪:\n\n" + rest
                                     << "t.txt:1: [k]: field \"三气之纪\" is missing or empty";
        // No further key follows here, so the check for complete records must also run at the end
        // of the text.
        QTest::newRow("empty in last record") << "[k]\n三气之纪: a\n胜: b\n复: c\n郁发: \n"
                                              << "field \"郁发\" is missing or empty";
        QTest::newRow("text before a field") << "[k]\n开头的文字\n"
                                             << "t.txt:2: text outside a field";
        QTest::newRow("text before a key") << "文字\n"
                                           << "t.txt:1: text outside a field";
        QTest::newRow("field before a key") << "胜: b\n"
                                            << "t.txt:1: field before the first";
        QTest::newRow("unclosed key") << "[k\n"
                                      << "t.txt:1: bad key line";
        // Key parts are separated by a single blank; two in a row are refused as a bad key line.
        QTest::newRow("double blank in key") << "[司天  厥阴风木]\n"
                                             << "t.txt:1: bad key line";
    }

    void rejectsBadSources() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ParseTextSource(text, kWuyunFields, "t.txt");
            QFAIL("no error");
        } catch (const DoctrineError& e) {
            // Compares a part of the message, so the wording around it may change while place and
            // cause must stay.
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }

    // Each source must hold every key the program looks up, once, and no other.
    void checksSourceKeys() {
        const TextSource wuyun = TextSources().at(0);
        // Five movements in three forms each, 太, 少 and 平, make fifteen keys.
        QCOMPARE(wuyun.keys.size(), 15);
        QVERIFY(wuyun.keys.contains(QStringList{"平角(木)"}));
        QVERIFY(wuyun.keys.contains(QStringList{"少羽(水)"}));
        QCOMPARE(TextSources().at(1).keys.size(), 6);
        // Two places, 司天 and 在泉, with six qi each.
        QCOMPARE(TextSources().at(2).keys.size(), 12);
        QVERIFY(TextSources().at(2).keys.contains((QStringList{"在泉", "太阳寒水"})));

        QString all;
        // Builds a complete source from the key list itself, one minimal record per key, as the
        // valid base for the broken variants below.
        for (const QStringList& k : wuyun.keys) {
            all += "[" + k.join(' ') + "]\n三气之纪: a\n胜: b\n复: c\n郁发: d\n";
        }
        const Table t = TextTable(wuyun, ParseTextSource(all, wuyun.fields, wuyun.file));
        QCOMPARE(t.rows.size(), size_t(15));
        // The key's column comes first, followed by the fields in the order in which the source
        // declares them.
        QCOMPARE(t.columns, (QStringList{"五运", "三气之纪", "胜", "复", "郁发"}));

        // One fault each: the record of 平宫(土) cut out up to the next bracket, the same record
        // added again, and a record added whose key lacks the brackets. The last one has all
        // required keys, so the unknown key alone must be refused.
        const struct {
            QString text;
            QString message;
        } bad[] = {
            {QString(all).remove(QRegularExpression("\\[平宫\\(土\\)\\][^\\[]*")),
             "missing [平宫(土)]"},
            {all + "[平宫(土)]\n三气之纪: a\n胜: b\n复: c\n郁发: d\n", "[平宫(土)]: given twice"},
            {all + "[平宫土]\n三气之纪: a\n胜: b\n复: c\n郁发: d\n", "[平宫土]: not a key"},
        };
        for (const auto& b : bad) {
            try {
                TextTable(wuyun, ParseTextSource(b.text, wuyun.fields, wuyun.file));
                QFAIL(qPrintable("no error for " + b.message));
            } catch (const DoctrineError& e) {
                QVERIFY2(e.Message().contains(b.message), qPrintable(e.Message()));
            }
        }
    }

    void convertsDocuments() {
        // Three line breaks, each of a different style, and punctuation outside the Chinese
        // characters that must survive the conversion.
        const QString source = "五运六气 — “引号”…\n第二行\r\n第三行\r末行";
        const QByteArray bytes = ConvertDocument(source.toUtf8(), "d.txt");
        QVERIFY(!bytes.contains("\n\n"));
        // Each of the three breaks becomes one CR LF pair. The next count shows that no lone
        // carriage return is left over.
        QCOMPARE(bytes.count("\r\n"), 3);
        QCOMPARE(bytes.count('\r'), 3);
        QStringDecoder gbk("GBK");
        // A decoder requested by name can be unavailable, and decoding would then prove nothing.
        QVERIFY(gbk.isValid());
        const QString back = gbk.decode(bytes);
        QVERIFY(!gbk.hasError());
        QCOMPARE(back, QString("五运六气 — “引号”…\r\n第二行\r\n第三行\r\n末行"));
    }

    void rejectsCharactersOutsideTheCodePage() {
        // The second case puts a euro sign before the bullet and expects the bullet to be named,
        // so the euro itself must convert. The third fails while being read as UTF-8, before there
        // are any lines to number.
        const struct {
            QByteArray utf8;
            QString message;
        } cases[] = {
            {QString("一行\n二行 \U0001F600\n").toUtf8(), "d.txt:2: character U+1F600"},
            {QString("一行\n二行\n\u20AC\u2022").toUtf8(), "d.txt:3: character U+2022"},
            {QByteArray("ok\n\xff\xfe bad"), "d.txt: not valid UTF-8"},
        };
        for (const auto& c : cases) {
            try {
                ConvertDocument(c.utf8, "d.txt");
                QFAIL(qPrintable("no error for " + c.message));
            } catch (const DoctrineError& e) {
                QVERIFY2(e.Message().contains(c.message), qPrintable(e.Message()));
            }
        }
    }
};

// Supplies a main function without a GUI application, so the tests run where there is no display.
QTEST_GUILESS_MAIN(TestDoctrine)
#include "test_doctrine.moc"
