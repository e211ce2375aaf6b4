// The database builder run as the build runs it: every key the program looks
// up has its row, no text is empty where one is due, the documents come out
// in code page 936, and a missing source fails the build.

#include "doctrine.h"
#include "sources.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Empty when the variable is not set; initTestCase checks this before anything is run.
QString SourceDir() {
    return qEnvironmentVariable("ORVEN_SOURCE_DIR");
}
QString Mkdb() {
    return qEnvironmentVariable("ORVEN_BINARY_DIR") + "/tools/mkdb/mkdb";
}

// Outcome of one run of the builder. An exit code of -1 means that it crashed or did not finish.
struct RunResult {
    int exitCode;
    QString errors;
};

// Runs the builder to its end and collects what it wrote to standard error. The schema is taken
// from the real source tree even when the other sources are a changed copy.
RunResult RunMkdb(const QString& sources, const QString& out) {
    QProcess p;
    p.start(Mkdb(),
            {"--schema", SourceDir() + "/data/schema.sql", "--sources", sources, "--out", out});
    // Waits up to two minutes. The result is also false when the program could not be started.
    if (!p.waitForFinished(120000)) {
        return {-1, "mkdb did not finish"};
    }
    // The exit code has no meaning after a crash, so that case is mapped to -1 and cannot pass for
    // success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// A copy of the data sources (doctrine texts and documents) to break.
void CopySources(const QString& to) {
    for (const char* sub : {"doctrine", "docs"}) {
        const QDir from(SourceDir() + "/data/" + sub);
        QDir().mkpath(to + "/" + sub);
        // Takes plain files and does not descend into subdirectories.
        for (const QString& name : from.entryList(QDir::Files)) {
            QVERIFY(QFile::copy(from.filePath(name), to + "/" + sub + "/" + name));
        }
    }
}

// A file that cannot be opened gives an empty string, so callers check the content before relying
// on it.
QString ReadUtf8(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

} // namespace

// One database is built in initTestCase and queried by the later slots. missingSourcesFailTheBuild
// leaves it alone and works in temporary directories of its own.
class TestMkdb : public QObject {
    Q_OBJECT

    QTemporaryDir out_;
    // Holds no connection until initTestCase has built and opened the database.
    QSqlDatabase db_;

    // Rows of a statement, as lists of strings.
    QList<QStringList> Rows(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(db_);
        if (!q.prepare(sql)) {
            // The QTest macros return without a value and so do not fit a function with a result;
            // a statement that cannot run ends the whole program instead.
            qFatal("%s", qPrintable(q.lastError().text()));
        }
        for (const QVariant& v : values) {
            q.addBindValue(v);
        }
        if (!q.exec()) {
            qFatal("%s", qPrintable(q.lastError().text()));
        }
        QList<QStringList> rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                // NULL turns into an empty string here, so the checks for empty text in the tests
                // also catch NULL cells.
                row << q.value(i).toString();
            }
            rows << row;
        }
        return rows;
    }

    // Counts the rows returned. A statement selecting COUNT(*) would therefore give 1, whatever
    // the count.
    int Count(const QString& sql, const QVariantList& values) { return Rows(sql, values).size(); }

private slots:
    void initTestCase() {
        QVERIFY2(!SourceDir().isEmpty(), "ORVEN_SOURCE_DIR is not set");
        QVERIFY2(QFile::exists(Mkdb()), qPrintable(Mkdb() + " is not built"));
        QVERIFY(out_.isValid());
        const RunResult r = RunMkdb(SourceDir() + "/data", out_.path());
        // A failed build skips all the other slots, and the builder's own errors are shown as the
        // reason.
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        db_ = QSqlDatabase::addDatabase("QSQLITE", "built");
        db_.setDatabaseName(out_.filePath("ORVEN.mdb"));
        QVERIFY(db_.open());
    }

    void cleanupTestCase() {
        // The order matters: the connection is closed and the last handle to it dropped before it
        // is removed by name, as Qt warns about removing one still in use.
        db_.close();
        db_ = {};
        QSqlDatabase::removeDatabase("built");
    }

    // Every movement text a clicked cell, a 岁运 or its balanced form looks up.
    void movementKeys() {
        const QString stepColumns = doctrine::kYunSteps.join(", ");
        const QList<QStringList> rows = Rows("SELECT 岁运, " + stepColumns +
                                             " FROM yun WHERE 属性 IN ('主运', '客运', '客运2')");
        // Ten stems with three rows each.
        QCOMPARE(rows.size(), 30);
        QSet<QString> keys;
        for (const QStringList& row : rows) {
            keys.insert(row.at(0));
            // The balanced form does not occur in the rows themselves, so it is derived from the
            // year movement, for example 平宫(土) from 太宫(土).
            keys.insert(doctrine::BalancedForm(row.at(0)));
            for (int i = 1; i < row.size(); ++i) {
                keys.insert(row.at(i));
            }
        }
        // Five movements, each as 太, 少 and 平. A stray spelling in any cell would raise the number.
        QCOMPARE(keys.size(), 15);
        for (const QString& key : keys) {
            const QList<QStringList> found =
                Rows("SELECT 三气之纪, 胜, 复, 郁发 FROM 五运胜复 WHERE 五运 = ?", {key});
            // Exactly one record per key: none would leave a lookup without text, and two would
            // make it ambiguous.
            QVERIFY2(found.size() == 1, qPrintable(key));
            for (const QString& text : found.first()) {
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(key));
            }
        }
        // The year movement the program shows is 岁运 of each stem's 客运 row.
        for (int stem = 0; stem < 10; ++stem) {
            const QList<QStringList> year =
                Rows("SELECT 岁运 FROM yun WHERE 属性 = '客运' AND 年干 = ?",
                     {doctrine::StemName(stem)});
            QCOMPARE(year.size(), 1);
            QCOMPARE(year.first().first(), doctrine::MovementCell(doctrine::YearMovement(stem)));
        }
    }

    void qiKeys() {
        const QList<QStringList> rows = Rows("SELECT " + doctrine::kQiSteps.join(", ") +
                                             " FROM qi WHERE 属性 IN ('主气', '客气')");
        // One host row common to all years and twelve guest rows, one for each branch.
        QCOMPARE(rows.size(), 13);
        for (const QStringList& row : rows) {
            for (const QString& cell : row) {
                const QList<QStringList> found = Rows(
                    "SELECT 淫胜, 淫胜治则, 复气, 复气治则 FROM 六气胜复 WHERE 六气 = ?", {cell});
                QVERIFY2(found.size() == 1, qPrintable(cell));
                for (const QString& text : found.first()) {
                    QVERIFY2(!text.trimmed().isEmpty(), qPrintable(cell));
                }
            }
        }
        // The governing qi (气三) and the qi in the fountain (终气) of each branch.
        const QList<QStringList> guests =
            Rows("SELECT 年支, 气三, 终气 FROM qi WHERE 属性 = '客气'");
        QCOMPARE(guests.size(), 12);
        for (const QStringList& g : guests) {
            // Looks up the same branch twice, once for each place with the qi that belongs to it.
            for (const auto& [place, qi] :
                 {std::pair{QString("司天"), g.at(1)}, std::pair{QString("在泉"), g.at(2)}}) {
                const QList<QStringList> found =
                    Rows("SELECT 淫胜, 治则 FROM 司天在泉 WHERE 司天在泉 = ? AND 三阴三阳 = ?",
                         {place, qi});
                QVERIFY2(found.size() == 1, qPrintable(g.at(0) + place + qi));
                QVERIFY(!found.first().at(0).trimmed().isEmpty());
                QVERIFY(!found.first().at(1).trimmed().isEmpty());
            }
        }
    }

    // The cells the cell analysis reads, field by field of the clicked step.
    void qiRowsOfEveryBranch() {
        const QString cells = doctrine::kQiSteps.join(", ");
        // Asserts that the row exists, so the loop over its cells at the end of this test has
        // something to check.
        QCOMPARE(Count("SELECT " + cells + " FROM qi WHERE 属性 = '主气治则'", {}), 1);
        QCOMPARE(Count("SELECT * FROM qi WHERE 属性 = '公历'", {}), 1);
        QCOMPARE(Count("SELECT * FROM yun WHERE 属性 = '公历'", {}), 1);
        for (int b = 0; b < 12; ++b) {
            for (const char* kind :
                 {"客气", "分析", "司天客主分析", "在泉客主分析", "客气治则", "运气合治"}) {
                const QList<QStringList> rows =
                    Rows("SELECT " + cells + " FROM qi WHERE 属性 = ? AND 年支 = ?",
                         {QString(kind), doctrine::BranchName(b)});
                // Must precede the loop, which takes the first row without asking whether there is
                // one.
                QVERIFY2(rows.size() == 1, kind);
                for (const QString& c : rows.first()) {
                    QVERIFY2(!c.isEmpty(), kind);
                }
            }
        }
        for (const QStringList& row :
             Rows("SELECT " + cells + " FROM qi WHERE 属性 = '主气治则'")) {
            for (const QString& c : row) {
                QVERIFY(!c.isEmpty());
            }
        }
    }

    void sixtyYears() {
        for (int i = 0; i < 60; ++i) {
            const QList<QStringList> rows =
                Rows("SELECT 运气同化或异化字样, 运气同化或异化名称, 运气同化或异化判断, 平气判断, "
                     "运气同治, 运气合治, 是否平气 FROM 甲子表 WHERE 天干 = ? AND 地支 = ?",
                     {doctrine::StemName(i % 10), doctrine::BranchName(i % 12)});
            QCOMPARE(rows.size(), 1);
            // The flag 是否平气 is among the columns; its value 0 reads as the text "0" and so passes
            // as not empty.
            for (const QString& text : rows.first()) {
                QVERIFY(!text.isEmpty());
            }
        }
        QCOMPARE(Count("SELECT * FROM 甲子表", {}), 60);
        // The pair is stored with 癸 as the year stem, and a query for the two stems the other way
        // round is a different one.
        QCOMPARE(Count("SELECT * FROM 天干合 WHERE 年干 = '癸' AND 日干 = '戊'", {}), 1);
        // 2412 rows, twelve for each of 201 years. The row for 2024 is then checked by value, as
        // the size says nothing about the days.
        QCOMPARE(Count("SELECT * FROM calendar", {}), 201 * 12);
        QCOMPARE(Count("SELECT * FROM calendar WHERE nian = 2024 AND jieqimonth = 1 AND "
                       "zhongqiday = 20",
                       {}),
                 1);
    }

    // The saying of the three kinds of year (六微旨大论) as the introduction
    // document gives it is the one the year judgements give.
    void judgementsAgreeWithTheIntroduction() {
        QString intro = ReadUtf8(SourceDir() + "/data/docs/中医学的运气学说.txt");
        // Removes the line breaks so that the saying is found even where the document wraps it.
        intro.remove('\n').remove('\r');
        // The three captures are the office, the kind of year and the manner of the illness.
        // 中执法(天符)者病速而危 gives 执法, 天符 and 速而危.
        static const QRegularExpression saying(
            QStringLiteral("中(执法|行令|贵人)\\((天符|岁会|太乙天符)\\)者病(.而.)"));
        int kinds = 0;
        for (const QRegularExpressionMatch& m : saying.globalMatch(intro)) {
            ++kinds;
            // Puts the captured words into the form that the year judgements use, here
            // 名为执法,中邪者病速而危.
            const QString clause = "名为" + m.captured(1) + ",中邪者病" + m.captured(3);
            int years = 0;
            for (const QStringList& row :
                 Rows("SELECT 运气同化或异化名称, 运气同化或异化判断 FROM 甲子表")) {
                // Compares whole names, so that a year of 同天符 is not taken for one of 天符.
                if (row.at(0).split(QRegularExpression("[、,]")).contains(m.captured(2))) {
                    ++years;
                    QVERIFY2(row.at(1).contains(clause), qPrintable(clause + " " + row.at(1)));
                }
            }
            // Without at least one such year the comparison above would never have run.
            QVERIFY2(years > 0, qPrintable(m.captured(2)));
        }
        // Fails when the document's wording changes so far that the pattern no longer finds it,
        // instead of passing with nothing compared.
        QCOMPARE(kinds, 3);
    }

    void documents() {
        QStringDecoder probe("GBK");
        QVERIFY(probe.isValid());
        for (const QString& name : doctrine::DocumentNames()) {
            QFile f(out_.filePath(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray bytes = f.readAll();
            // Every line feed belongs to a CR LF pair; the next line says the same of every
            // carriage return.
            QVERIFY2(bytes.count('\n') == bytes.count("\r\n"), qPrintable(name));
            QVERIFY2(bytes.count('\r') == bytes.count("\r\n"), qPrintable(name));
            // A new decoder for each document, since it keeps state and an error from one call to
            // the next.
            QStringDecoder gbk("GBK");
            const QString back = gbk.decode(bytes);
            QVERIFY2(!gbk.hasError(), qPrintable(name));
            QString source = ReadUtf8(SourceDir() + "/data/docs/" + name);
            QVERIFY2(!source.isEmpty(), qPrintable(name));
            // A leading byte order mark in the source is not expected in the built document.
            if (source.startsWith(QChar(0xFEFF))) {
                source.remove(0, 1);
            }
            // The order matters. Pairs are reduced to line feeds first; replacing lone carriage
            // returns before that would turn each pair into two line breaks.
            source.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
            QVERIFY2(back == source, qPrintable(name));
        }
    }

    void missingSourcesFailTheBuild_data() {
        // A row fills either this column or the next. An empty value here sends the test to the
        // branch that drops a record.
        QTest::addColumn<QString>("remove");  // a file under the copied sources
        QTest::addColumn<QString>("dropKey"); // or a record to drop from 六气胜复.txt
        QTest::addColumn<QString>("message");
        QTest::newRow("doctrine file") << "doctrine/司天在泉.txt"
                                       << ""
                                       << "司天在泉.txt";
        QTest::newRow("document") << "docs/运气学七篇.txt"
                                  << ""
                                  << "运气学七篇.txt";
        QTest::newRow("key") << ""
                             << "[少阳相火]"
                             << "missing [少阳相火]";
    }

    void missingSourcesFailTheBuild() {
        QFETCH(QString, remove);
        QFETCH(QString, dropKey);
        QFETCH(QString, message);
        QTemporaryDir sources;
        QTemporaryDir out;
        CopySources(sources.path());
        if (!remove.isEmpty()) {
            QVERIFY(QFile::remove(sources.filePath(remove)));
        } else {
            // Drop one record from the file.
            const QString path = sources.filePath("doctrine/六气胜复.txt");
            QString text = ReadUtf8(path);
            // Makes sure that there is a record to drop; otherwise the build would fail for no
            // reason of this test's making.
            QVERIFY(text.contains(dropKey));
            const qsizetype at = text.indexOf(dropKey);
            qsizetype next = text.indexOf("\n[", at + 1);
            // Removes from the key up to the bracket that opens the next record, or to the end of
            // the text. With the key at 100 and the line break at 180, 81 characters go and the
            // next bracket moves to 100.
            text.remove(at, (next < 0 ? text.size() : next + 1) - at);
            // Closed at the end of this block, so the changed text is on disk before the builder
            // runs.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toUtf8());
        }
        // A database from an earlier build must not survive a failed one.
        QFile old(out.filePath("ORVEN.mdb"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        // Closed before the run, so the builder meets a finished file under the name it is to
        // write.
        old.close();
        const RunResult r = RunMkdb(sources.path(), out.path());
        QVERIFY(r.exitCode != 0);
        // A non-zero code alone could come from a crash or a timeout; the message ties the failure
        // to the source that was removed.
        QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
        QVERIFY(!QFile::exists(out.filePath("ORVEN.mdb")));
        // The temporary file must be gone as well, so that a failed run leaves no half-built
        // database behind.
        QVERIFY(!QFile::exists(out.filePath("ORVEN.mdb.tmp")));
    }
};

// The builder runs as a separate process and the tests use no windows, so a main function without
// a GUI is enough.
QTEST_GUILESS_MAIN(TestMkdb)
#include "test_mkdb.moc"
