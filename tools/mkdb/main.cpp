// mkdb --schema <schema.sql> --sources <data dir> --out <dir>
//
// Writes a fresh <dir>/ORVEN.mdb (SQLite) from the schema, the doctrine rules,
// the doctrine text sources and the computed solar terms, and the reference
// documents converted to code page 936 with CR LF line ends. Any missing
// source or key fails the build with a message and a non-zero exit.

#include "calendar.h"
#include "doctrine.h"
#include "sources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <cstdio>
#include <exception>

using doctrine::DoctrineError;
using doctrine::Table;

namespace {

// Throws, so callers need no return or error code after it; main turns the message into a stderr
// line and exit code 1.
void Fail(const QString& message) {
    throw DoctrineError(message);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail("cannot read " + path + ": " + file.errorString());
    }
    return file.readAll();
}

// The statements of an SQL script: "--" comments removed, split at ';'.
QStringList SqlStatements(const QString& script) {
    // Comments are cut before the split, so a ';' inside one ends no statement: "CREATE TABLE
    // a(x); -- one; two" yields just "CREATE TABLE a(x)". Quotes are not recognised, so the schema
    // must keep "--" and ';' out of string literals and use no trigger bodies.
    QStringList lines;
    for (const QString& line : script.split('\n')) {
        const qsizetype dash = line.indexOf("--");
        lines << (dash < 0 ? line : line.left(dash));
    }
    QStringList statements;
    for (const QString& s : lines.join('\n').split(';')) {
        if (!s.trimmed().isEmpty()) {
            statements << s.trimmed();
        }
    }
    return statements;
}

Table CalendarTable() {
    Table t{"calendar", {"nian", "jieqimonth", "jieqiday", "zhongqiday"}, {}};
    for (const CalendarRow& r : ComputeCalendar(1900, 2100)) {
        // Values are bound by position, so their order here must match the column list above.
        t.rows.push_back({r.nian, r.jieqimonth, r.jieqiday, r.zhongqiday});
    }
    return t;
}

QString Quoted(const QString& identifier) {
    return '"' + identifier + '"';
}

void Exec(QSqlQuery& query, const QString& sql) {
    if (!query.exec(sql)) {
        Fail("SQL failed: " + query.lastError().text() + "\n  " + sql);
    }
}

// Builds one statement per table, such as INSERT INTO "calendar" ("nian", "jieqimonth",
// "jieqiday", "zhongqiday") VALUES (?, ?, ?, ?), and runs it once per row. It opens no transaction
// itself; WriteDatabase holds one around the calls.
void InsertTable(QSqlDatabase& db, const Table& table) {
    QStringList columns;
    QStringList marks;
    for (const QString& c : table.columns) {
        columns << Quoted(c);
        marks << "?";
    }
    QSqlQuery query(db);
    const QString sql = "INSERT INTO " + Quoted(table.name) + " (" + columns.join(", ") +
                        ") VALUES (" + marks.join(", ") + ")";
    if (!query.prepare(sql)) {
        Fail("cannot prepare insert into " + table.name + ": " + query.lastError().text());
    }
    for (const QVariantList& row : table.rows) {
        // Checked before binding, so a row that does not fit its column list stops the build with
        // the table's name and both counts.
        if (row.size() != table.columns.size()) {
            Fail("row of " + table.name + " has " + QString::number(row.size()) + " values for " +
                 QString::number(table.columns.size()) + " columns");
        }
        // After exec, addBindValue starts again at the first placeholder, so the prepared query is
        // reused without clearing it.
        for (const QVariant& v : row) {
            query.addBindValue(v);
        }
        if (!query.exec()) {
            Fail("insert into " + table.name + " failed: " + query.lastError().text());
        }
    }
}

// Expects no file at the path: the schema creates its tables from nothing, and Run has deleted any
// leftover. The inner block ends the lives of the query and the database handle before
// removeDatabase, which Qt requires to be called with no handle to the connection in use.
void WriteDatabase(const QString& path, const QString& schema, const std::vector<Table>& tables) {
    const QString connection = "mkdb";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            Fail("cannot create " + path + ": " + db.lastError().text());
        }
        QSqlQuery query(db);
        // The SQLite driver runs one statement per exec, hence the split script.
        for (const QString& statement : SqlStatements(schema)) {
            Exec(query, statement);
        }
        // One transaction spans the rows of all tables, so SQLite commits once instead of once per
        // insert, and a bad row undoes the rows before it.
        if (!db.transaction()) {
            Fail("cannot begin a transaction: " + db.lastError().text());
        }
        try {
            for (const Table& t : tables) {
                InsertTable(db, t);
            }
        } catch (...) {
            db.rollback();
            db.close();
            throw;
        }
        if (!db.commit()) {
            Fail("cannot commit: " + db.lastError().text());
        }
        // Closed before Run renames the file, since Windows does not let an open database file be
        // moved.
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
// short write leaves an earlier document as it was.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Fail("cannot write " + path + ": " + file.errorString());
    }
}

int Run(const QStringList& args) {
    QString schemaPath;
    QString sourcesDir;
    QString outDir;
    // Options come in pairs: ++i consumes the value, so the loop's own step lands on the next
    // option. A repeated option overrides the earlier one, and a last argument without a successor
    // is reported as lacking a value before its name is looked at.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (i + 1 >= args.size()) {
            Fail("missing value after " + a);
        }
        if (a == "--schema") {
            schemaPath = args.at(++i);
        } else if (a == "--sources") {
            sourcesDir = args.at(++i);
        } else if (a == "--out") {
            outDir = args.at(++i);
        } else {
            Fail("unknown argument " + a);
        }
    }
    if (schemaPath.isEmpty() || sourcesDir.isEmpty() || outDir.isEmpty()) {
        Fail("usage: mkdb --schema <schema.sql> --sources <data dir> --out <dir>");
    }

    // The old database goes first: a failed build must not leave one that
    // looks current. Everything else is read and checked before writing.
    const QDir out(outDir);
    const QString dbPath = out.filePath("ORVEN.mdb");
    const QString tmpPath = dbPath + ".tmp";
    for (const QString& p : {dbPath, tmpPath}) {
        // QFile::remove also returns false for a file that is not there, so existence is tested
        // first. The temporary file goes too, because SQLite would open a leftover one and run the
        // schema against its old tables.
        if (QFile::exists(p) && !QFile::remove(p)) {
            Fail("cannot delete " + p);
        }
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    // decode returns a lazy object; the conversion runs when it is assigned to a QString. With
    // auto here, hasError would be asked before anything had been decoded.
    const QString schema = utf8.decode(ReadFile(schemaPath));
    if (utf8.hasError()) {
        Fail(schemaPath + ": not valid UTF-8");
    }
    std::vector<Table> tables = {doctrine::YunTable(), doctrine::QiTable(), doctrine::JiaziTable(),
                                 doctrine::TianganHeTable()};
    for (Table& t : doctrine::LoadTextTables(QDir(sourcesDir).filePath("doctrine"))) {
        tables.push_back(std::move(t));
    }
    tables.push_back(CalendarTable());
    // Documents are converted in memory now, so an unreadable file or a character outside the code
    // page stops the build before the output directory or database is created.
    std::vector<std::pair<QString, QByteArray>> documents;
    for (const QString& name : doctrine::DocumentNames()) {
        const QString path = QDir(sourcesDir).filePath("docs/" + name);
        documents.emplace_back(name, doctrine::ConvertDocument(ReadFile(path), path));
    }

    if (!QDir().mkpath(outDir)) {
        Fail("cannot create " + outDir);
    }
    // Built under a temporary name so a failed build leaves no database.
    try {
        WriteDatabase(tmpPath, schema, tables);
    } catch (...) {
        QFile::remove(tmpPath);
        throw;
    }
    // QFile::rename refuses to replace an existing file, so this depends on the old database
    // having been deleted above.
    if (!QFile::rename(tmpPath, dbPath)) {
        Fail("cannot rename " + tmpPath + " to " + dbPath);
    }
    for (const auto& [name, bytes] : documents) {
        WriteFile(out.filePath(name), bytes);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Must exist before the database is opened, since Qt needs the application object to find its
    // SQL driver plugins; it also supplies the decoded arguments.
    QCoreApplication app(argc, argv);
    try {
        return Run(app.arguments());
    } catch (const DoctrineError& e) {
        std::fprintf(stderr, "mkdb: %s\n", e.Message().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdb: %s\n", e.what());
    }
    return 1;
}
