// The connection and query objects over a small fixture database.

#include "TestSupport.h"
#include "platform/Database.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using platform::EConvertError;
using platform::EDatabaseError;
using platform::TADOConnection;
using platform::TADOQuery;

namespace {

// The Data Source is a bare file name, so it is looked up in the current working directory. The
// tests choose their database by changing that directory, not this string.
const QString kConnection = QStringLiteral(
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=ORVEN.mdb;Persist Security Info=False");

// Rows out of `order` on purpose; the 分析 row of 甲 is picked by two
// conditions of the union.
const QString kRows = QStringLiteral(R"(
INSERT INTO yun VALUES ('客运', '甲', '土运太过', '太宫', '少商', '太羽', '少角', '太徵', 4);
INSERT INTO yun VALUES ('公历', NULL, NULL, '2024-01-20', '2024-04-01', '2024-06-12', '2024-08-23', '2024-11-02', 1);
INSERT INTO yun VALUES ('分析', '甲', NULL, 'a', 'b', 'c', 'd', 'e', 6);
INSERT INTO yun VALUES ('交司', NULL, NULL, '大寒', '春分后十三日', '芒种后十日', '处暑后七日', '立冬后四日', 2);
INSERT INTO yun VALUES ('主运', '甲', NULL, '少角', '太徵', '少宫', '太商', '少羽', 3);
INSERT INTO yun VALUES ('客运', '乙', '金运不及', '少商', '太羽', '少角', '太徵', '少宫', 5);
INSERT INTO 五运胜复 VALUES ('土运太过', '敦阜之纪', '风', '燥', '土郁之发');
INSERT INTO 甲子表 VALUES ('甲', '子', NULL, NULL, NULL, NULL, NULL, NULL, 1);
INSERT INTO calendar VALUES (2024, 1, 6, 20);
)");

// The message of the exception of type E that f throws, or a text saying
// what happened instead.
template <class E, class F> QString Thrown(F&& f) {
    // The wanted type E is caught first and the base platform::Exception second, so an error of
    // another kind comes back as a marked text and shows up in the QCOMPARE output. Exceptions
    // outside that hierarchy pass through to the caller.
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    } catch (const platform::Exception& e) {
        return QStringLiteral("<other exception: %1>").arg(e.Message());
    }
    // Reached when f returned normally; a comparison with the expected message then fails with a
    // readable text instead of an empty one.
    return QStringLiteral("<no exception>");
}

// Runs a statement that must name its single number `n`. Parameters set on q beforehand stay in
// force, so sql may hold placeholders, and q is left open on the result.
int Count(TADOQuery& q, const QString& sql) {
    q.Close();
    q.SQL.clear();
    q.SQL << sql;
    q.Open();
    return q.FieldByName(QStringLiteral("n")).AsInteger();
}

} // namespace

// Qt Test calls the private slots as tests, with init() before and cleanup() after each of them
// and each data row. Run and Exec stand outside the slots section, so they are plain helpers and
// not tests.
class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingFieldNamesQueryAndField();
    void emptyResultReadsEmpty();
    void tableNamesMatchInAnyCase();
    void parametersAreBoundLiterally();
    void onlyTheStatementsPlaceholdersAreBound();
    void statementAfterCloseReconnects();
    void missingFileFailsWithoutCreatingIt();
    void fileThatIsNoDatabaseFailsAtOpen();
    void fileIsLookedForInTheWorkingDirectoryAtEachOpen();
    void pathWithChineseAndUriCharacters();
    void failingOpenLeavesQueryClosed();
    void updateMatchingNoRowReportsNothing();
    void orderColumnAndUnionInDerivedTable();
    void fieldConversions_data();
    void fieldConversions();
    void rowNavigationAndGridValues();
    void disabledControlsHearOnceOfTheLatest();
    void keptStatementSeesChangedColumns();
    void queryOutlivingItsConnection();
    void transactionsCommitAndRollBack();
    void transactionWaitsForASecondWriter();
    void reusedStatementsBindAnewAndHoldNoLock();

private:
    // The order of the three members matters: members are destroyed in reverse, so the query goes
    // before its connection and the connection before the directory holding its file.
    std::unique_ptr<testsupport::ScratchWorkingDir> dir_;
    std::unique_ptr<TADOConnection> connection_;
    std::unique_ptr<TADOQuery> query_;

    // Opens sql on the shared query. Parameters are not cleared, so a SetParam made before the
    // call is bound here and stays set for later statements.
    void Run(const QString& sql) {
        query_->Close();
        query_->SQL.clear();
        query_->SQL << sql;
        query_->Open();
    }
    // The counterpart of Run for statements without a result, which Open refuses with "The
    // statement returns no rows".
    void Exec(const QString& sql) {
        query_->Close();
        query_->SQL.clear();
        query_->SQL << sql;
        query_->ExecSQL();
    }
};

void TestDatabase::init() {
    // The directory comes first: the fixture is written into it, and it becomes the working
    // directory in which kConnection finds ORVEN.mdb. With a new file for each test, no write
    // reaches the next one.
    dir_ = std::make_unique<testsupport::ScratchWorkingDir>();
    testsupport::MakeFixtureDatabase(dir_->Path(), kRows);
    connection_ = std::make_unique<TADOConnection>(QStringLiteral("ADOConnection1"));
    // Nothing is opened here; the first statement of a test, or its own call of Open, connects.
    connection_->ConnectionString = kConnection;
    query_ = std::make_unique<TADOQuery>(QStringLiteral("ADOtemp"), connection_.get());
}

void TestDatabase::cleanup() {
    // The query lets go of the connection and the connection of the file before the directory is
    // removed, because some platforms cannot delete a file that is still open.
    query_.reset();
    connection_.reset();
    dir_.reset();
}

void TestDatabase::missingFieldNamesQueryAndField() {
    // A closed query has no fields.
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->FieldByName(QStringLiteral("胜")); }),
             QStringLiteral("ADOtemp: Field '胜' not found"));

    query_->SetParam(QStringLiteral(":name"), QStringLiteral("土运太过"));
    Run(QStringLiteral("SELECT 胜, 复 FROM 五运胜复 WHERE 五运=:name"));
    QCOMPARE(query_->FieldByName(QStringLiteral("胜")).AsString(), QStringLiteral("风"));
    // Fields are looked up among the columns of the result. The statement selects 胜 and 复, so 郁发
    // is missing whatever columns the table has.
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->FieldByName(QStringLiteral("郁发")); }),
             QStringLiteral("ADOtemp: Field '郁发' not found"));
    // Read in any order and more than once.
    QCOMPARE(query_->FieldByName(QStringLiteral("复")).AsString(), QStringLiteral("燥"));
    QCOMPARE(query_->FieldByName(QStringLiteral("胜")).AsString(), QStringLiteral("风"));

    // ASCII letters of a field name match in either case; Chinese exactly.
    query_->SetParam(QStringLiteral(":y"), 2024);
    Run(QStringLiteral("SELECT zhongqiday FROM calendar WHERE nian=:y AND jieqimonth=1"));
    QCOMPARE(query_->FieldByName(QStringLiteral("ZhongQiDay")).AsInteger(), 20);
    QVERIFY(query_->HasField(QStringLiteral("ZHONGQIDAY")));
    // A column that was not selected does not count as a field, even though the query is open on a
    // row.
    QVERIFY(!query_->HasField(QStringLiteral("jieqiday")));
}

void TestDatabase::emptyResultReadsEmpty() {
    // The spy is attached before the first Open of this test, so the counts below run from zero: 1
    // after opening, 2 after closing.
    QSignalSpy changed(query_.get(), &TADOQuery::DataChanged);
    query_->SetParam(QStringLiteral(":gan"), QStringLiteral("丙"));
    // The fixture has 客运 rows for 甲 and 乙 but none for 丙, so the statement succeeds with no rows.
    Run(QStringLiteral("SELECT 岁运 FROM yun WHERE 属性='客运' AND 年干=:gan"));
    // An empty result is still an open one. Active() tells it apart from a closed query, while
    // RecNo() is -1 because there is no row to stand on.
    QVERIFY(query_->Active());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(query_->RecordCount(), 0);
    QCOMPARE(query_->RecNo(), -1);
    // The column exists although no row does, so the lookup succeeds and the field reads like
    // NULL: empty text, 0 and false. A closed query would throw here.
    const platform::TField field = query_->FieldByName(QStringLiteral("岁运"));
    QCOMPARE(field.AsString(), QString());
    QCOMPARE(field.AsInteger(), 0);
    QCOMPARE(field.AsBoolean(), false);
    QVERIFY(!query_->Value(0, QStringLiteral("岁运")).isValid());

    query_->Close();
    QCOMPARE(changed.count(), 2);
    query_->Close(); // closing a closed query changes nothing
    QCOMPARE(changed.count(), 2);
}

void TestDatabase::tableNamesMatchInAnyCase() {
    // Six is the number of INSERT INTO yun lines in kRows; later tests count against the same
    // figure.
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM yun")), 6);
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM YUN")), 6);
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM Yun")), 6);

    // Written through one spelling, read through another.
    query_->SetParam(QStringLiteral(":d"), QStringLiteral("2031-01-20"));
    Exec(QStringLiteral("UPDATE YUN SET 初运=:d WHERE 属性='公历'"));
    Run(QStringLiteral("SELECT 初运 FROM yun WHERE 属性='公历'"));
    QCOMPARE(query_->FieldByName(QStringLiteral("初运")).AsString(), QStringLiteral("2031-01-20"));
}

void TestDatabase::parametersAreBoundLiterally() {
    // The text holds both kinds of quote, a closing bracket, a statement end and a comment mark,
    // so pasting it into the SQL instead of binding it would change or break the statement.
    const QString hostile = QStringLiteral("O'Brien \"x\" and '); DROP TABLE yun; --");

    query_->SetParam(QStringLiteral(":gan"), hostile);
    Run(QStringLiteral("SELECT * FROM yun WHERE 年干=:gan"));
    // The whole text is compared with 年干 and equals none of the values. The count after it shows
    // that the table is still there with its six rows.
    QCOMPARE(query_->RecordCount(), 0);
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM yun")), 6);

    // Written into one cell, read back verbatim; nothing else changes.
    query_->SetParam(QStringLiteral(":v"), hostile);
    Exec(QStringLiteral("UPDATE yun SET 初运=:v WHERE 属性='公历'"));
    Run(QStringLiteral("SELECT 初运 FROM yun WHERE 初运=:v"));
    QCOMPARE(query_->RecordCount(), 1);
    QCOMPARE(query_->FieldByName(QStringLiteral("初运")).AsString(), hostile);
    // Before the update five rows differ from '2024-01-20' in 初运; now the 公历 row does too, which
    // makes six. A NULL there would drop out of the comparison and give five.
    QCOMPARE(
        Count(*query_, QStringLiteral("SELECT count(*) AS n FROM yun WHERE 初运 <> '2024-01-20'")),
        6);
    // Another column of the updated row still has its fixture value, so the update touched one
    // cell.
    QCOMPARE(
        Count(*query_, QStringLiteral("SELECT count(*) AS n FROM yun WHERE 二运='2024-04-01'")), 1);
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM 五运胜复")), 1);
}

void TestDatabase::onlyTheStatementsPlaceholdersAreBound() {
    // Leftovers of an earlier statement do no harm; a value set again replaces
    // the earlier one; a placeholder used twice takes one value.
    query_->SetParam(QStringLiteral(":gan"), QStringLiteral("乙"));
    // No statement in this test mentions :zhi, so it stays a leftover that must not be taken for a
    // binding error.
    query_->SetParam(QStringLiteral(":zhi"), QStringLiteral("子"));
    query_->SetParam(QStringLiteral("gan"), QStringLiteral("甲")); // colon may be left out
    Run(QStringLiteral("SELECT 岁运 FROM yun WHERE 属性='客运' AND 年干=:gan"));
    QCOMPARE(query_->FieldByName(QStringLiteral("岁运")).AsString(), QStringLiteral("土运太过"));

    Run(QStringLiteral("SELECT count(*) AS n FROM yun WHERE 年干=:gan OR 岁运=:gan"));
    // The 客运, 主运 and 分析 rows of 甲 match on 年干, and no 岁运 equals 甲, which gives 3.
    QCOMPARE(query_->FieldByName(QStringLiteral("n")).AsInteger(), 3);

    // A placeholder-like text inside quotes or brackets is no placeholder.
    Run(QStringLiteral("SELECT ':zz' AS s, :gan AS g"));
    QCOMPARE(query_->FieldByName(QStringLiteral("s")).AsString(), QStringLiteral(":zz"));
    QCOMPARE(query_->FieldByName(QStringLiteral("g")).AsString(), QStringLiteral("甲"));

    // A placeholder without a value fails instead of matching NULL.
    query_->ClearParams();
    query_->Close();
    query_->SQL.clear();
    query_->SQL << QStringLiteral("SELECT * FROM yun WHERE 年干=:gan");
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->Open(); }),
             QStringLiteral("ADOtemp: No value given for the parameter ':gan'"));
    // The failure comes before any result exists, so the query stays closed.
    QVERIFY(!query_->Active());
}

void TestDatabase::statementAfterCloseReconnects() {
    connection_->Open();
    QVERIFY(connection_->Connected());
    connection_->Open(); // already connected: nothing happens
    connection_->Close();
    QVERIFY(!connection_->Connected());
    // The fixture rows put nothing into qi, hence 0. What counts is that a query on a closed
    // connection opens it again by itself.
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM qi")), 0);
    QVERIFY(connection_->Connected());

    connection_->Close();
    query_->SetParam(QStringLiteral(":d"), QStringLiteral("x"));
    // The same check for ExecSQL, which has its own way to the connection: the update reconnects
    // and reaches the 交司 row.
    Exec(QStringLiteral("UPDATE yun SET 终运=:d WHERE 属性='交司'"));
    QVERIFY(connection_->Connected());
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM yun WHERE 终运='x'")), 1);
}

void TestDatabase::missingFileFailsWithoutCreatingIt() {
    // Creating this directory makes it the working directory, so the relative file name now points
    // to an empty place although the fixture still exists elsewhere.
    testsupport::ScratchWorkingDir empty;
    // The message carries the full path with native separators, not the bare name of the
    // connection string.
    const QString expected = QStringLiteral("Could not find file '%1'.")
                                 .arg(QDir::toNativeSeparators(empty.File("ORVEN.mdb")));
    QCOMPARE(Thrown<EDatabaseError>([&] { connection_->Open(); }), expected);
    QVERIFY(!connection_->Connected());

    // Every statement tries to connect again and fails the same way.
    query_->SQL.clear();
    query_->SQL << QStringLiteral("SELECT * FROM yun");
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->Open(); }), expected);
    QVERIFY(!query_->Active());
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->ExecSQL(); }), expected);
    // With the connection failing, the query has no columns, so the field lookup reports its own
    // error and not the missing file.
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->FieldByName(QStringLiteral("属性")); }),
             QStringLiteral("ADOtemp: Field '属性' not found"));

    // SQLite by default creates a missing database file when it opens one for writing. The listing
    // includes hidden entries, so a stray file or journal would show up too.
    QCOMPARE(QDir(empty.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestDatabase::fileThatIsNoDatabaseFailsAtOpen() {
    testsupport::ScratchWorkingDir other;
    // The content must not be empty, since SQLite takes an empty file for a new database. The line
    // is 33 bytes long, and 64 of them make 2112, well past the 100-byte header SQLite checks.
    const QByteArray junk = QByteArray("Standard Jet DB, or so it says.\r\n").repeated(64);
    {
        // The inner scope closes the file, and so writes out its buffer, before the connection
        // reads it.
        QFile file(other.File("ORVEN.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    // SQLite itself opens a file without reading it and notices bad content at the first access,
    // so Open has to touch the content for the error to appear here and not at a later statement.
    const QString message = Thrown<EDatabaseError>([&] { connection_->Open(); });
    QVERIFY2(message.contains(QDir::toNativeSeparators(other.File("ORVEN.mdb"))),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("not a database")), qPrintable(message));
    QVERIFY(!connection_->Connected());

    QFile file(other.File("ORVEN.mdb"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The failed open must leave the foreign file byte for byte as it was, with no journal beside
    // it.
    QCOMPARE(file.readAll(), junk);
    QCOMPARE(QDir(other.Path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("ORVEN.mdb")});
}

void TestDatabase::fileIsLookedForInTheWorkingDirectoryAtEachOpen() {
    QTemporaryDir second;
    // This database has one calendar row with the value 21, against 20 in the usual fixture, so
    // the number tells which file was read.
    testsupport::MakeFixtureDatabase(
        second.path(), QStringLiteral("INSERT INTO calendar VALUES (1999, 1, 6, 21);"));
    const QString first = QDir::currentPath();
    const QString sql = QStringLiteral("SELECT zhongqiday AS n FROM calendar");

    QCOMPARE(Count(*query_, sql), 20);
    // An open connection stays with its file, so it is closed before each change of directory; the
    // relative name is resolved again when the next statement reconnects.
    connection_->Close();
    QVERIFY(QDir::setCurrent(second.path()));
    QCOMPARE(Count(*query_, sql), 21);
    connection_->Close();
    // Going back also leaves the second directory before its QTemporaryDir removes it at the end
    // of the test.
    QVERIFY(QDir::setCurrent(first));
    QCOMPARE(Count(*query_, sql), 20);
}

void TestDatabase::pathWithChineseAndUriCharacters() {
    // In an SQLite URI a ? starts the options, a # the fragment, and %41 and %3F stand for A and
    // ?. Each name would lead to another file if the path were passed on as an unescaped URI.
    const QStringList folders{QStringLiteral("数据 库"), QStringLiteral("a?b#c%41d"),
                              QStringLiteral("x%3Fy")};
    for (const QString& folder : folders) {
        QVERIFY(QDir(dir_->Path()).mkdir(folder));
        const QString file = testsupport::MakeFixtureDatabase(dir_->File(folder), kRows);
        // Each folder is tried by the path the fixture helper returns and by a path relative to
        // the working directory.
        for (const QString& source : {file, folder + QStringLiteral("/ORVEN.mdb")}) {
            TADOConnection connection(QStringLiteral("odd"));
            connection.ConnectionString =
                QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(source);
            // The path comes back as it was written in the connection string, neither decoded nor
            // made absolute.
            QCOMPARE(connection.DataSourceFile(), source);
            TADOQuery query(QStringLiteral("q"), &connection);
            QCOMPARE(Count(query, QStringLiteral("SELECT count(*) AS n FROM yun")), 6);
        }
        // Opened in place: no stray file appears beside it.
        QCOMPARE(QDir(dir_->File(folder)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("ORVEN.mdb")});
    }
    // Nothing was created under a decoded or half-decoded name.
    QCOMPARE(
        QDir(dir_->Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
        folders.size() + 1);
}

void TestDatabase::failingOpenLeavesQueryClosed() {
    Run(QStringLiteral("SELECT 胜 FROM 五运胜复"));
    QCOMPARE(query_->FieldByName(QStringLiteral("胜")).AsString(), QStringLiteral("风"));

    // Attached after the first Run, so the single change counted below belongs to the failing Open
    // alone.
    QSignalSpy changed(query_.get(), &TADOQuery::DataChanged);
    // Without Close(): Open runs the new statement, so the old result goes.
    query_->SQL.clear();
    query_->SQL << QStringLiteral("SELECT 胜 FROM 五运胜复表");
    const QString message = Thrown<EDatabaseError>([&] { query_->Open(); });
    QVERIFY2(message.contains(QStringLiteral("no such table")), qPrintable(message));
    QVERIFY(!query_->Active());
    QCOMPARE(query_->RecordCount(), 0);
    QVERIFY(query_->FieldNames().isEmpty());
    QCOMPARE(changed.count(), 1); // the old result went away
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->FieldByName(QStringLiteral("胜")); }),
             QStringLiteral("ADOtemp: Field '胜' not found"));

    // A failing update and a non-row statement through Open fail too.
    query_->SQL.clear();
    // An unknown column makes ExecSQL throw, and the SQL layer's message names the column.
    query_->SQL << QStringLiteral("UPDATE yun SET 不存在=1");
    QVERIFY(Thrown<EDatabaseError>([&] { query_->ExecSQL(); }).contains(QStringLiteral("不存在")));
    query_->SQL.clear();
    // The update is valid SQL but yields no rows, so Open must refuse it. Setting 岁运 to itself
    // keeps the data the same even if the statement runs.
    query_->SQL << QStringLiteral("UPDATE yun SET 岁运=岁运");
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->Open(); }),
             QStringLiteral("ADOtemp: The statement returns no rows"));
    QVERIFY(!query_->Active());

    // The next statement on it works as usual.
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM yun")), 6);
}

void TestDatabase::updateMatchingNoRowReportsNothing() {
    query_->SetParam(QStringLiteral(":d"), QStringLiteral("2024-01-20"));
    // The table qi is empty, so the update matches nothing. It neither throws nor adds a row, as
    // the count of 0 shows.
    Exec(QStringLiteral("UPDATE qi SET 初气=:d WHERE 属性='公历'"));
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM qi")), 0);
    Exec(QStringLiteral("UPDATE yun SET 初运=:d WHERE 属性='没有'"));
    // The parameter :d is still set from above. The one match is the 公历 row, which has had this
    // date since the fixture was made.
    QCOMPARE(Count(*query_, QStringLiteral("SELECT count(*) AS n FROM yun WHERE 初运=:d")), 1);
}

void TestDatabase::orderColumnAndUnionInDerivedTable() {
    // ORDER is an SQL keyword, so the column of that name needs the brackets in the statement; as
    // a field name it is plain `order`.
    Run(QStringLiteral("SELECT * FROM yun ORDER BY [order]"));
    QStringList kinds;
    for (int row = 0; row < query_->RecordCount(); ++row)
        kinds << query_->Value(row, QStringLiteral("属性")).toString();
    QCOMPARE(kinds, (QStringList{"公历", "交司", "主运", "客运", "客运", "分析"}));

    query_->SetParam(QStringLiteral(":gan"), QStringLiteral("甲"));
    // The parts give the orders 1, then 2, then 3, 4 and 6 for 甲, then 6 again for 分析. UNION drops
    // the identical second row, and the 乙 row with order 5 matches no part.
    Run(QStringLiteral(
        "SELECT * FROM (SELECT * FROM yun WHERE 属性='公历' UNION SELECT * FROM yun WHERE "
        "属性='交司' UNION SELECT * FROM yun WHERE 年干=:gan UNION SELECT * FROM yun WHERE "
        "属性='分析') AS t ORDER BY t.[order]"));
    QVERIFY(query_->HasField(QStringLiteral("order")));
    QList<int> orders;
    for (int row = 0; row < query_->RecordCount(); ++row)
        orders << query_->Value(row, QStringLiteral("order")).toInt();
    QCOMPARE(orders, (QList<int>{1, 2, 3, 4, 6})); // 分析 of 甲 once
    QCOMPARE(query_->FieldByName(QStringLiteral("属性")).AsString(), QStringLiteral("公历"));
}

void TestDatabase::fieldConversions_data() {
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("text");
    // The type held in the QVariant chooses the check: a string means that the conversion must
    // throw this message, another type is the expected value.
    QTest::addColumn<QVariant>("integer"); // int, or the error message
    QTest::addColumn<QVariant>("boolean"); // bool, or the error message

    const auto notInt = [](const char* t) {
        return QVariant(
            QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(t)));
    };
    const auto notBool = [](const char* t) {
        return QVariant(
            QStringLiteral("'%1' is not a valid boolean value").arg(QString::fromUtf8(t)));
    };

    QTest::newRow("null") << "NULL"
                          << "" << QVariant(0) << QVariant(false);
    QTest::newRow("int") << "42"
                         << "42" << QVariant(42) << QVariant(true);
    QTest::newRow("zero") << "0"
                          << "0" << QVariant(0) << QVariant(false);
    QTest::newRow("negative") << "-7"
                              << "-7" << QVariant(-7) << QVariant(true);
    // 5000000000 is above 2147483647, the largest 32-bit int, so AsInteger throws instead of
    // cutting it off. As a boolean it is simply not zero.
    QTest::newRow("too big") << "5000000000"
                             << "5000000000" << notInt("5000000000") << QVariant(true);
    // Reals are rounded to the nearest integer and halves to the even one: 1.5 gives 2, and 2.5 in
    // the next row also gives 2.
    QTest::newRow("real") << "1.5"
                          << "1.5" << QVariant(2) << QVariant(true);
    QTest::newRow("real half even") << "2.5"
                                    << "2.5" << QVariant(2) << QVariant(true);
    // Number and text differ as booleans: the number 42 is true because it is not zero, while of
    // the digit texts here '1' and '0' convert and '17' throws.
    QTest::newRow("digits text") << "'17'"
                                 << "17" << QVariant(17) << notBool("17");
    QTest::newRow("negative text") << "'-3'"
                                   << "-3" << QVariant(-3) << notBool("-3");
    QTest::newRow("one text") << "'1'"
                              << "1" << QVariant(1) << QVariant(true);
    QTest::newRow("zero text") << "'0'"
                               << "0" << QVariant(0) << QVariant(false);
    // The words true and false are taken in any case as booleans, but they are no integers.
    QTest::newRow("True") << "'True'"
                          << "True" << notInt("True") << QVariant(true);
    QTest::newRow("false") << "'false'"
                           << "false" << notInt("false") << QVariant(false);
    QTest::newRow("TRUE") << "'TRUE'"
                          << "TRUE" << notInt("TRUE") << QVariant(true);
    // A text with a decimal point is not rounded as a real is; both conversions throw.
    QTest::newRow("decimal text") << "'12.0'"
                                  << "12.0" << notInt("12.0") << notBool("12.0");
    // An empty text is a missing value, like NULL.
    QTest::newRow("empty text") << "''"
                                << "" << QVariant(0) << QVariant(false);
    QTest::newRow("chinese") << "'土运太过'"
                             << "土运太过" << notInt("土运太过") << notBool("土运太过");
    // Texts of every character width, and bytes that are no UTF-8, read as
    // the SQL layer reads them.
    const struct {
        const char* name;
        // Bytes that no string literal could hold well are written as a blob cast to TEXT, which
        // SQLite takes over without checking them.
        const char* expr;
        // The expected text is these bytes put through QString::fromUtf8, so broken sequences are
        // expected as Qt decodes them. In the byte order mark row the A stands in a literal of its
        // own, because a \x escape would otherwise take it as another hex digit.
        const char* utf8;
    } texts[] = {
        {"two-byte letters", "'café ñ'", "caf\xC3\xA9 \xC3\xB1"},
        {"four-byte character", "'运𝄞气'", "\xE8\xBF\x90\xF0\x9D\x84\x9E\xE6\xB0\x94"},
        {"byte order mark", "CAST(X'EFBBBF41' AS TEXT)",
         "\xEF\xBB\xBF"
         "A"},
        {"cut character", "CAST(X'41E4B8' AS TEXT)", "A\xE4\xB8"},
        {"surrogate bytes", "CAST(X'EDA080' AS TEXT)", "\xED\xA0\x80"},
        {"overlong form", "CAST(X'C0AF' AS TEXT)", "\xC0\xAF"},
    };
    for (const auto& t : texts)
        QTest::newRow(t.name) << t.expr << QString::fromUtf8(t.utf8) << notInt(t.utf8)
                              << notBool(t.utf8);
    QTest::newRow("stored flag") << "(SELECT 是否平气 FROM 甲子表)"
                                 << "1" << QVariant(1) << QVariant(true);
}

void TestDatabase::fieldConversions() {
    QFETCH(QString, expr);
    QFETCH(QString, text);
    QFETCH(QVariant, integer);
    QFETCH(QVariant, boolean);

    // The expression is put into the SQL text rather than bound, so that SQLite gives the value
    // its own type: 42 arrives as an integer, '17' as text.
    Run(QStringLiteral("SELECT %1 AS v").arg(expr));
    const platform::TField field = query_->FieldByName(QStringLiteral("v"));
    QCOMPARE(field.AsString(), text);
    // Both conversions are checked for every data row, either for their value or for the exact
    // message.
    if (integer.typeId() == QMetaType::QString)
        QCOMPARE(Thrown<EConvertError>([&] { field.AsInteger(); }), integer.toString());
    else
        QCOMPARE(field.AsInteger(), integer.toInt());
    if (boolean.typeId() == QMetaType::QString)
        QCOMPARE(Thrown<EConvertError>([&] { field.AsBoolean(); }), boolean.toString());
    else
        QCOMPARE(field.AsBoolean(), boolean.toBool());
}

void TestDatabase::rowNavigationAndGridValues() {
    Run(QStringLiteral("SELECT 属性, [order] FROM yun ORDER BY [order]"));
    QCOMPARE(query_->RecordCount(), 6);
    QCOMPARE(query_->RecNo(), 0);
    QCOMPARE(query_->FieldNames(), (QStringList{"属性", "order"}));

    QSignalSpy moved(query_.get(), &TADOQuery::RecordMoved);
    // Rows count from 0, so row 2 is the third by order, 主运. Of the four SetRecNo calls here this
    // is the one that moves, hence the single signal.
    query_->SetRecNo(2);
    QCOMPARE(query_->RecNo(), 2);
    QCOMPARE(query_->FieldByName(QStringLiteral("属性")).AsString(), QStringLiteral("主运"));
    query_->SetRecNo(2); // no move
    // Six rows have the numbers 0 to 5, so 6 is the first number outside. The current row stays at
    // 2 and nothing is thrown.
    query_->SetRecNo(6); // outside: ignored
    query_->SetRecNo(-1);
    QCOMPARE(query_->RecNo(), 2);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 2);

    QCOMPARE(query_->Value(5, QStringLiteral("order")).toInt(), 6);
    QVERIFY(!query_->Value(6, QStringLiteral("order")).isValid());
    QVERIFY(!query_->Value(-1, QStringLiteral("order")).isValid());
    // Value answers an unknown field with an invalid QVariant, where FieldByName would throw.
    QVERIFY(!query_->Value(0, QStringLiteral("年干")).isValid());
    QVERIFY(query_->Value(0, QStringLiteral("order")).isValid());

    // The next statement stands on its first row again.
    Run(QStringLiteral("SELECT 属性 FROM yun ORDER BY [order] DESC"));
    // The row number 2 from the earlier result does not carry over to the new one.
    QCOMPARE(query_->RecNo(), 0);
    QCOMPARE(query_->FieldByName(QStringLiteral("属性")).AsString(), QStringLiteral("分析"));
}

void TestDatabase::disabledControlsHearOnceOfTheLatest() {
    QSignalSpy changed(query_.get(), &TADOQuery::DataChanged);
    QSignalSpy moved(query_.get(), &TADOQuery::RecordMoved);

    // Statements while disabled (nested): one change at the outer enabling,
    // after which the query shows the last statement's rows.
    query_->DisableControls();
    // The calls nest, so two enabling calls are needed; the first of them below still sends
    // nothing.
    query_->DisableControls();
    Run(QStringLiteral("SELECT 属性 FROM yun"));
    Run(QStringLiteral("SELECT 属性 FROM yun WHERE 属性 = '公历'"));
    query_->EnableControls();
    QCOMPARE(changed.count(), 0);
    query_->EnableControls();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(query_->RecordCount(), 1);
    // The surplus call must not upset the count either: the disable and enable pair that follows
    // still holds back and then sends one change.
    query_->EnableControls(); // unbalanced: nothing
    QCOMPARE(changed.count(), 1);

    // A failing statement while disabled: the enabling tells of the closed
    // query.
    query_->DisableControls();
    QVERIFY(
        !Thrown<EDatabaseError>([&] { Run(QStringLiteral("SELECT x FROM missing")); }).isEmpty());
    query_->EnableControls();
    QCOMPARE(changed.count(), 2);
    QVERIFY(!query_->Active());

    // Only a move: told as a move, to the last row moved to.
    Run(QStringLiteral("SELECT 属性 FROM yun ORDER BY [order]"));
    // The Run above was made with controls enabled and has sent its own changes, so the spy starts
    // afresh for the part about moves.
    changed.clear();
    query_->DisableControls();
    query_->SetRecNo(1);
    query_->SetRecNo(3);
    query_->EnableControls();
    QCOMPARE(changed.count(), 0);
    // This spy was not cleared, so the count of 1 also shows that none of the earlier statements
    // was reported as a move.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 3);
}

void TestDatabase::keptStatementSeesChangedColumns() {
    Exec(QStringLiteral("CREATE TABLE later (a INTEGER, b TEXT)"));
    Exec(QStringLiteral("INSERT INTO later VALUES (1, 'x')"));
    const QString all = QStringLiteral("SELECT * FROM later");
    // The first use of this text. The connection keeps the prepared statement, which is what the
    // second Run of the same text has to cope with.
    Run(all);
    QCOMPARE(query_->FieldNames(), (QStringList{"a", "b"}));
    // The same text after the table changed (as many fields, other names):
    // its fields as they are now.
    Exec(QStringLiteral("DROP TABLE later"));
    Exec(QStringLiteral("CREATE TABLE later (c TEXT, \"d\" INTEGER)"));
    Exec(QStringLiteral("INSERT INTO later VALUES ('y', 2)"));
    Run(all);
    QCOMPARE(query_->FieldNames(), (QStringList{"c", "d"}));
    // Looked up by its new name, the second column gives the new value 2, so names and values both
    // come from the new table.
    QCOMPARE(query_->FieldByName(QStringLiteral("d")).AsInteger(), 2);
    QVERIFY(!query_->HasField(QStringLiteral("a")));
    // SQLite refuses to drop a table while a SELECT on it is still under way, so this passes only
    // if the statement of the last Run has been finished, though it is kept.
    Exec(QStringLiteral("DROP TABLE later"));
}

void TestDatabase::queryOutlivingItsConnection() {
    Run(QStringLiteral("SELECT 胜 FROM 五运胜复"));
    connection_.reset();
    // The query learns that its connection is gone and returns null instead of a dangling pointer.
    QCOMPARE(query_->Connection(), nullptr);
    // The snapshot stays readable; a new statement fails cleanly.
    QCOMPARE(query_->FieldByName(QStringLiteral("胜")).AsString(), QStringLiteral("风"));
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->Open(); }),
             QStringLiteral("ADOtemp: Missing Connection or ConnectionString"));
}

void TestDatabase::transactionsCommitAndRollBack() {
    // The query runs over the same connection, so its updates belong to the transaction without
    // being told of it.
    connection_->BeginTrans();
    Exec(QStringLiteral("UPDATE yun SET 初运 = 'kept' WHERE 属性 = '公历'"));
    connection_->CommitTrans();
    connection_->BeginTrans();
    Exec(QStringLiteral("UPDATE yun SET 初运 = 'undone' WHERE 属性 = '公历'"));
    connection_->RollbackTrans();
    Run(QStringLiteral("SELECT 初运 FROM yun WHERE 属性 = '公历'"));
    // The value separates the outcomes: 'undone' would mean that the rollback had no effect, and
    // '2024-01-20' that the commit was lost.
    QCOMPARE(query_->FieldByName(QStringLiteral("初运")).AsString(), QStringLiteral("kept"));
}

// A second copy of the program writing at the same moment makes the
// transaction wait for it, not fail.
void TestDatabase::transactionWaitsForASecondWriter() {
    const QString file = QDir::current().filePath(QStringLiteral("ORVEN.mdb"));
    std::atomic<bool> holding{false};
    // Qt lets a database connection be used only in the thread that created it, so the other
    // writer is added, used and removed entirely in here.
    std::thread otherCopy([&] {
        {
            // The connection and query objects must be gone before removeDatabase, which is why
            // they live in an inner scope.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-copy"));
            db.setDatabaseName(file);
            db.open();
            QSqlQuery query(db);
            // BEGIN IMMEDIATE takes SQLite's write lock at once rather than at the first update.
            query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            query.exec(QStringLiteral("UPDATE yun SET 二运 = 'other' WHERE 属性 = '公历'"));
            // Set after the update, so the main thread starts its transaction while the lock is
            // held; the lock then stays for about 400 ms more.
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            query.exec(QStringLiteral("COMMIT"));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-copy"));
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The error is kept for later instead of checked on the spot: a failing QCOMPARE returns from
    // the function, and destroying a thread that was not joined ends the program.
    QString failure;
    try {
        connection_->BeginTrans();
        // A read before the first update, as the step calendar does.
        Run(QStringLiteral("SELECT count(*) AS n FROM calendar"));
        // The hard case in SQLite: a transaction that has already read and then wants to write can
        // be turned away as busy at once, without the usual wait.
        Exec(QStringLiteral("UPDATE yun SET 初运 = 'mine' WHERE 属性 = '公历'"));
        connection_->CommitTrans();
    } catch (const platform::Exception& e) {
        failure = e.Message();
        connection_->RollbackTrans();
    }
    otherCopy.join();
    QCOMPARE(failure, QString());
    Run(QStringLiteral("SELECT 初运, 二运 FROM yun WHERE 属性 = '公历'"));
    // The two writers change different columns of one row, so finding both values shows that
    // neither write was lost or overwritten.
    QCOMPARE(query_->FieldByName(QStringLiteral("初运")).AsString(), QStringLiteral("mine"));
    QCOMPARE(query_->FieldByName(QStringLiteral("二运")).AsString(), QStringLiteral("other"));
}

// The connection keeps each statement prepared for its next use: a repeat
// binds its own values, two query objects keep their own rows, and a
// statement between uses holds no lock on the shared file.
void TestDatabase::reusedStatementsBindAnewAndHoldNoLock() {
    const QString sql = QStringLiteral("SELECT 岁运 FROM yun WHERE 属性 = '客运' AND 年干 = :gan");
    TADOQuery other(QStringLiteral("ADOQuery1"), connection_.get());
    // This overload takes the SQL text and its parameter values in one call. All the opens of this
    // text share one connection, so they can meet in the same kept statement.
    query_->Open(sql, {{":gan", QStringLiteral("甲")}});
    other.Open(sql, {{":gan", QStringLiteral("乙")}});
    // Read after the other query has run the same text with 乙; if the rows were shared, 金运不及 would
    // appear here.
    QCOMPARE(query_->FieldByName(QStringLiteral("岁运")).AsString(), QStringLiteral("土运太过"));
    QCOMPARE(other.FieldByName(QStringLiteral("岁运")).AsString(), QStringLiteral("金运不及"));
    other.Open(sql, {{":gan", QStringLiteral("丙")}});
    QCOMPARE(other.RecordCount(), 0);
    QCOMPARE(query_->RecordCount(), 1);

    // A second copy writes at once, with no busy wait to hide a lock held.
    const QString file = QDir::current().filePath(QStringLiteral("ORVEN.mdb"));
    const QString name = QStringLiteral("second-copy");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Without a busy timeout SQLite reports a lock at once, so a read lock left by the two
        // queries above makes the write fail instead of being waited out.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(db.open());
        QSqlQuery write(db);
        // The chain stops at the first statement that fails, so lastError() belongs to that one.
        if (!write.exec(QStringLiteral("BEGIN IMMEDIATE")) ||
            !write.exec(QStringLiteral("UPDATE yun SET 岁运 = '改' WHERE 年干 = '乙'")) ||
            !write.exec(QStringLiteral("COMMIT")))
            failure = write.lastError().text();
        write.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(failure, QString());
    // The repeat reads what the other copy wrote; the snapshot before it
    // stays as it was read.
    query_->Open(sql, {{":gan", QStringLiteral("乙")}});
    QCOMPARE(query_->FieldByName(QStringLiteral("岁运")).AsString(), QStringLiteral("改"));

    // A kept statement whose table another copy has dropped fails as a
    // statement prepared afresh does.
    const QString counted = QStringLiteral("SELECT count(*) AS n FROM 天干合");
    // The table is empty, and this first use leaves the statement prepared on the connection
    // before another copy drops the table.
    QCOMPARE(Count(*query_, counted), 0);
    const QString dropper = QStringLiteral("dropper");
    QString fresh;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), dropper);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery drop(db);
        QVERIFY(drop.exec(QStringLiteral("DROP TABLE 天干合")));
        // Preparing the text must fail on a fresh connection, which confirms that the table is
        // gone from the shared file.
        QVERIFY(!drop.prepare(counted));
        TADOConnection second(QStringLiteral("ADOConnection2"));
        second.ConnectionString = kConnection;
        // Named ADOtemp like query_, since messages can begin with the query's name and the two
        // texts are compared in full below.
        TADOQuery firstUse(QStringLiteral("ADOtemp"), &second);
        fresh = Thrown<EDatabaseError>([&] { firstUse.Open(counted, {}); });
        db.close();
    }
    QSqlDatabase::removeDatabase(dropper);
    QVERIFY2(fresh.contains(QStringLiteral("no such table")), qPrintable(fresh));
    // The kept statement was prepared while the table existed, yet it has to give the same message
    // as one prepared after the drop.
    QCOMPARE(Thrown<EDatabaseError>([&] { query_->Open(counted, {}); }), fresh);
    QVERIFY(!query_->Active());

    // A failing statement is not kept: after the table exists, it runs.
    const QString missing = QStringLiteral("SELECT count(*) AS n FROM later");
    QVERIFY(Thrown<EDatabaseError>([&] { query_->Open(missing, {}); }).contains("later"));
    Exec(QStringLiteral("CREATE TABLE later (x INTEGER)"));
    // The same text now runs, so the earlier failure was not remembered for it.
    QCOMPARE(Count(*query_, missing), 0);
    Exec(QStringLiteral("DROP TABLE later"));
}

// This main sets up a QCoreApplication without a GUI, which is enough for these tests. The moc
// file has to be included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
