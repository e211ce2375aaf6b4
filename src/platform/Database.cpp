#include "Database.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace platform {

namespace {

// Numbers the connections, so that two objects given the same name still register under different
// names with Qt.
std::atomic<int> connectionCount{0};

// Limited to ASCII on purpose: QChar's own letter test accepts Chinese characters too, and ":id值"
// has to end after ":id".
bool IsAsciiWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Field and parameter names: exact, except that ASCII letters match in
// either case (the Chinese names must match exactly).
bool SameName(const QString& a, const QString& b) {
    // Equal lengths are what make it valid to index b with a's positions below.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // Folded by hand because Qt's case-insensitive comparison also folds letters outside
        // ASCII: here "ID" equals "id", but "É" differs from "é".
        if (x >= 'A' && x <= 'Z')
            x = char16_t(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char16_t(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The named placeholders (":name") of a statement, each once, found the way
// Qt finds them: outside quotes and brackets, ASCII word characters only,
// not after another ':'.
QStringList FindPlaceholders(const QString& sql) {
    QStringList found;
    QChar closing;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (!closing.isNull()) {
            if (c == closing) {
                if (closing == u']' && i + 1 < n && sql[i + 1] == u']')
                    ++i;
                else
                    closing = QChar();
            }
            continue;
        }
        if (c == u':' && (i == 0 || sql[i - 1] != u':') && i + 1 < n &&
            IsAsciiWordChar(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && IsAsciiWordChar(sql[end]))
                ++end;
            const QString holder = sql.mid(i, end - i);
            if (!found.contains(holder))
                found << holder;
            i = end - 1;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            closing = c;
        } else if (c == u'[') {
            closing = u']';
        }
    }
    return found;
}

// Stored names carry the colon, so they compare directly with what Placeholders() returns: "id"
// and ":id" are the same parameter.
QString NormalParamName(const QString& name) {
    return name.startsWith(u':') ? name : u':' + name;
}

// SQLite's URI form of a file: every character that the URI syntax could
// take for something else ('?', '#', '%', blanks, non-ASCII) is
// percent-encoded; SQLite decodes it back to the UTF-8 path.
QString SqliteUri(const QString& absolutePath) {
    QString path = QDir::fromNativeSeparators(absolutePath);
    if (!path.startsWith(u'/'))
        path.prepend(u'/'); // a drive letter: file:///C:/...
    return QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/:")) +
           QStringLiteral("?mode=rw");
}

[[noreturn]] void ThrowNotInteger(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

} // namespace

// The engine's message as the SQL layer words it: the engine's own text,
// then what was being done.
QString EngineError(sqlite3* db, const char* doing) {
    QString text = QString::fromUtf8(sqlite3_errmsg(db));
    const QString driver = QCoreApplication::translate("QSQLiteResult", doing);
    if (!text.isEmpty() && !driver.isEmpty() && !text.endsWith(u'\n'))
        text += u' ';
    return text + driver;
}

// A failed step: the engine's result code and its message.
struct StepFailure {
    int code;
    QString message;
};

// A statement prepared once on the engine and run again with new values.
// Its named placeholders are found once too, and each of the engine's
// parameter positions knows its placeholder, so values are bound by
// position. Values are read in the SQL layer's types: integers as qlonglong,
// reals as double, texts as QString, a missing value as a null QString.
class PreparedStatement {
public:
    PreparedStatement(sqlite3* db, const QString& text)
        : db_(db), placeholders_(FindPlaceholders(text)) {
        const QByteArray utf8 = text.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()) + 1, &stmt_, &tail) !=
            SQLITE_OK) {
            const QString message = EngineError(db_, "Unable to execute statement");
            Finalize();
            throw EDatabaseError(message);
        }
        if (tail && !QString::fromUtf8(tail).trimmed().isEmpty()) {
            const QString message =
                EngineError(db_, "Unable to execute multiple statements at a time");
            Finalize();
            throw EDatabaseError(message);
        }
        // The engine numbers each distinct placeholder once; every one of
        // them must be one that the values are given for.
        const int count = sqlite3_bind_parameter_count(stmt_);
        countValid_ = count == placeholders_.size();
        for (int i = 1; countValid_ && i <= count; ++i) {
            const char* name = sqlite3_bind_parameter_name(stmt_, i);
            const QString holder = name ? QString::fromUtf8(name) : QString();
            const qsizetype at = placeholders_.indexOf(holder);
            if (at < 0)
                countValid_ = false;
            positions_.push_back(int(at));
        }
    }
    ~PreparedStatement() { Finalize(); }
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    const QStringList& Placeholders() const { return placeholders_; }

    // Binds the value of each placeholder (in the order of Placeholders())
    // and takes the first step. SQLITE_ROW or SQLITE_DONE, or the failure.
    int Run(const std::vector<const QVariant*>& values, StepFailure& failure) {
        if (const int rc = sqlite3_reset(stmt_); rc != SQLITE_OK) {
            failure = {rc, EngineError(db_, "Unable to reset statement")};
            return rc;
        }
        if (!countValid_) {
            failure = {SQLITE_MISUSE,
                       QCoreApplication::translate("QSQLiteResult", "Parameter count mismatch")};
            return SQLITE_MISUSE;
        }
        for (int i = 0; i < int(positions_.size()); ++i) {
            if (const int rc = Bind(i + 1, *values[size_t(positions_[size_t(i)])]);
                rc != SQLITE_OK) {
                failure = {rc, EngineError(db_, "Unable to bind parameters")};
                return rc;
            }
        }
        return Step(failure);
    }

    // The next row: SQLITE_ROW or SQLITE_DONE, or the failure.
    int Step(StepFailure& failure) {
        const int rc = sqlite3_step(stmt_);
        switch (rc) {
        case SQLITE_ROW:
        case SQLITE_DONE:
            return rc;
        case SQLITE_CONSTRAINT:
        case SQLITE_ERROR: {
            // The specific error comes with the reset.
            const int code = sqlite3_reset(stmt_);
            failure = {code, EngineError(db_, "Unable to fetch row")};
            return code == SQLITE_OK ? rc : code;
        }
        default:
            failure = {rc, EngineError(db_, "Unable to fetch row")};
            sqlite3_reset(stmt_);
            return rc;
        }
    }

    // Whether the statement gives rows (it has result columns).
    bool IsSelect() const { return sqlite3_column_count(stmt_) > 0; }
    // The result's column names, taken again only when the engine has
    // prepared the statement anew (after the tables changed).
    const QStringList& ColumnNames() {
        const int reprepared = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
        const int count = sqlite3_column_count(stmt_);
        if (namesTaken_ && reprepared == namesReprepared_ && count == names_.size())
            return names_;
        names_.clear();
        for (int i = 0; i < count; ++i)
            names_ << QString::fromUtf8(sqlite3_column_name(stmt_, i)).remove(u'"');
        namesTaken_ = true;
        namesReprepared_ = reprepared;
        return names_;
    }
    QVariant Value(int column) const {
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, column));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, column)),
                                       sqlite3_column_bytes(stmt_, column)));
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)));
        }
        }
    }
    // Ends a use: a statement left standing on a row would hold the file's
    // read lock.
    void Reset() noexcept { sqlite3_reset(stmt_); }

private:
    void Finalize() noexcept {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }

    int Bind(int position, const QVariant& value) {
        if (!value.isValid() || value.isNull())
            return sqlite3_bind_null(stmt_, position);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Bool:
            return sqlite3_bind_int(stmt_, position, value.toInt());
        case QMetaType::Double:
            return sqlite3_bind_double(stmt_, position, value.toDouble());
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(stmt_, position, value.toLongLong());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return sqlite3_bind_blob(stmt_, position, bytes.constData(), int(bytes.size()),
                                     SQLITE_TRANSIENT);
        }
        case QMetaType::QDateTime:
            return BindText(position, value.toDateTime().toString(Qt::ISODateWithMs));
        case QMetaType::QTime:
            return BindText(position, value.toTime().toString(u"hh:mm:ss.zzz"));
        case QMetaType::QString:
            return BindText(position, *static_cast<const QString*>(value.constData()));
        default:
            return BindText(position, value.toString());
        }
    }
    int BindText(int position, const QString& text) {
        return sqlite3_bind_text16(stmt_, position, text.utf16(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    const QStringList placeholders_;
    // For each of the engine's parameter positions, its placeholder's place
    // in placeholders_.
    std::vector<int> positions_;
    bool countValid_ = true;
    QStringList names_;
    bool namesTaken_ = false;
    int namesReprepared_ = 0;
};

// Resets a statement when its use ends, however it ends.
class StatementUse {
public:
    explicit StatementUse(PreparedStatement& statement) : statement_(statement) {}
    ~StatementUse() { statement_.Reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    PreparedStatement& statement_;
};

// --- TADOConnection -------------------------------------------------------

TADOConnection::TADOConnection(const QString& name, QObject* parent)
    : QObject(parent), name_(name) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        throw EOleError(
            QStringLiteral("Error creating object.  Please verify that the Qt SQLite driver "
                           "(QSQLITE) has been properly installed"));
    setObjectName(name);
    sqlName_ = QStringLiteral("orven-%1-%2").arg(name, QString::number(++connectionCount));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sqlName_);
}

TADOConnection::~TADOConnection() {
    DropStatements();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(sqlName_);
}

QSqlDatabase TADOConnection::Database() const {
    return db_;
}

bool TADOConnection::Connected() const {
    return db_.isOpen();
}

PreparedStatement& TADOConnection::Prepared(const QString& text, bool* fresh) {
    Open();
    const auto found = statements_.find(text);
    if (fresh)
        *fresh = found == statements_.end();
    if (found != statements_.end())
        return *found->second;
    auto statement = std::make_unique<PreparedStatement>(handle_, text);
    PreparedStatement& kept = *statement;
    statements_.emplace(text, std::move(statement));
    return kept;
}

void TADOConnection::Forget(const QString& text) {
    statements_.erase(text);
}

void TADOConnection::DropStatements() noexcept {
    statements_.clear();
}

QString TADOConnection::DataSourceFile() const {
    // key=value pairs separated by ';'; a value may be quoted.
    QStringList parts;
    QString current;
    QChar quote;
    for (QChar c : ConnectionString) {
        // Within quotes a ';' is part of the value. The quotes themselves are kept here and taken
        // off once the part is chosen.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u';') {
            parts << current;
            current.clear();
        } else {
            // A quote opens a quoted value only as the first non-blank character after the '='. In
            // "Data Source=it's.db;Mode=1" the apostrophe is plain text and the ';' still
            // separates.
            if ((c == u'"' || c == u'\'') && current.contains(u'=') &&
                current.mid(current.indexOf(u'=') + 1).trimmed().isEmpty())
                quote = c;
            current += c;
        }
    }
    // The last pair need not end with ';', so what remains is a part too.
    parts << current;
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        // Parts without '=' are skipped, and the first "Data Source" wins, in either case of its
        // letters.
        if (eq < 0 || !SameName(part.left(eq).trimmed(), QStringLiteral("Data Source")))
            continue;
        QString value = part.mid(eq + 1).trimmed();
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

void TADOConnection::Open() {
    if (Connected())
        return;
    const QString file = DataSourceFile();
    if (file.isEmpty())
        throw EDatabaseError(
            QStringLiteral("%1: The connection string names no data source").arg(name_));
    // Resolved against the working directory of this moment.
    const QString path = QFileInfo(file).absoluteFilePath();
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        throw EDatabaseError(QStringLiteral("Could not find file '%1'.").arg(shown));

    DropStatements();
    QSqlDatabase& db = db_;
    db.setDatabaseName(SqliteUri(path));
    // Shared use: a second copy writing at the same time is waited for.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw EDatabaseError(
            QStringLiteral("Cannot open the database '%1': %2").arg(shown, db.lastError().text()));
    // SQLite reads the file lazily; read now so that a file that is no
    // database fails here rather than at the first statement.
    QString failure;
    {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            failure = probe.lastError().text();
    }
    if (!failure.isEmpty()) {
        db.close();
        throw EDatabaseError(
            QStringLiteral("Cannot open the database '%1': %2").arg(shown, failure));
    }
    // Statements go to the engine itself: the SQL layer's own path copies
    // every value twice over and costs more than the statements.
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0 ||
        !*static_cast<sqlite3* const*>(handle.constData())) {
        db.close();
        throw EDatabaseError(
            QStringLiteral("Cannot open the database '%1': the SQLite driver gives no connection")
                .arg(shown));
    }
    handle_ = *static_cast<sqlite3* const*>(handle.constData());
}

static void RunTransactionStatement(TADOConnection& connection, const QString& statement) {
    PreparedStatement& prepared = connection.Prepared(statement);
    const StatementUse use(prepared);
    StepFailure failure{};
    const int rc = prepared.Run({}, failure);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw EDatabaseError(failure.message);
}

void TADOConnection::BeginTrans() {
    // Takes the write lock at once: a transaction that only reads first and
    // upgrades later fails at once ("database is locked") when a second copy
    // of the program is writing, instead of waiting out the busy time-out.
    RunTransactionStatement(*this, QStringLiteral("BEGIN IMMEDIATE"));
}

void TADOConnection::CommitTrans() {
    if (!Connected())
        throw EDatabaseError(QStringLiteral("%1: Connection is closed").arg(name_));
    RunTransactionStatement(*this, QStringLiteral("COMMIT"));
}

void TADOConnection::RollbackTrans() noexcept {
    if (!Connected())
        return;
    try {
        RunTransactionStatement(*this, QStringLiteral("ROLLBACK"));
    } catch (...) {
        // Nothing to undo, or the engine has undone it already.
    }
}

void TADOConnection::Close() {
    // The statements go first: a statement must not outlive its file.
    DropStatements();
    handle_ = nullptr;
    db_.close();
}

// --- TField -----------------------------------------------------------------

QString TField::AsString() const {
    if (IsNull())
        return {};
    // QVariant would write "true" and "false"; AsBoolean() reads these capitalised words back, as
    // it ignores case.
    if (value_.typeId() == QMetaType::Bool)
        return value_.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value_.toString();
}

static bool IsIntegerType(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// An empty text reads as a missing value: 0 or false.
static bool IsEmptyText(const QVariant& value) {
    // A text of blanks is not empty; it goes on to the conversion and fails there.
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

int TField::AsInteger() const {
    if (IsNull() || IsEmptyText(value_))
        return 0;
    if (IsIntegerType(value_.typeId())) {
        bool ok = false;
        const qlonglong v = value_.toLongLong(&ok);
        // Checked before narrowing, so 2147483648 throws instead of wrapping to a negative number.
        if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            ThrowNotInteger(AsString());
        return static_cast<int>(v);
    }
    switch (value_.typeId()) {
    case QMetaType::Bool:
        return value_.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        // As a float field does: rounded (half to even).
        const double v = std::nearbyint(value_.toDouble());
        // Tested after rounding: 2.5 gives 2 and 3.5 gives 4, while 2147483647.6 becomes
        // 2147483648 and throws. Infinity and NaN are caught too, as casting them to int is
        // undefined.
        if (!std::isfinite(v) || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            ThrowNotInteger(AsString());
        return static_cast<int>(v);
    }
    default: {
        const QString text = AsString();
        bool ok = false;
        // Base 10 is fixed, so "010" is 10, while "0x10" and "1.5" throw.
        const int v = text.toInt(&ok, 10);
        if (!ok)
            ThrowNotInteger(text);
        return v;
    }
    }
}

// Numbers are true when they are not zero, but text must be one of four words: the integer 2 is
// true, the text "2" throws.
bool TField::AsBoolean() const {
    if (IsNull() || IsEmptyText(value_))
        return false;
    if (IsIntegerType(value_.typeId()))
        return value_.toLongLong() != 0;
    switch (value_.typeId()) {
    case QMetaType::Bool:
        return value_.toBool();
    case QMetaType::Double:
    case QMetaType::Float:
        return value_.toDouble() != 0.0;
    default: {
        const QString text = AsString();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            text == QLatin1String("1"))
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
            text == QLatin1String("0"))
            return false;
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    }
    }
}

// --- TADOQuery --------------------------------------------------------------

TADOQuery::TADOQuery(const QString& name, TADOConnection* connection, QObject* parent)
    : QObject(parent), name_(name), connection_(connection) {
    setObjectName(name);
}

void TADOQuery::SetParam(const QString& name, const QVariant& value) {
    const QString key = NormalParamName(name);
    for (auto& param : params_) {
        // Replacing instead of adding keeps one entry for each name, so the search in Prepare()
        // cannot meet an outdated value.
        if (SameName(param.first, key)) {
            param.second = value;
            return;
        }
    }
    params_.emplace_back(key, value);
}

void TADOQuery::ClearParams() {
    params_.clear();
}

QString TADOQuery::StatementText() const {
    // One line, the usual case, is the text itself.
    return SQL.size() == 1 ? SQL.first() : SQL.join(u'\n');
}

TADOConnection& TADOQuery::Connect() {
    // Null both for a query built without a connection and for one whose connection has been
    // destroyed.
    if (!connection_)
        throw EDatabaseError(
            QStringLiteral("%1: Missing Connection or ConnectionString").arg(name_));
    if (!connection_->Connected())
        connection_->Open();
    return *connection_;
}

PreparedStatement& TADOQuery::Prepare(const QString& text, bool& fresh,
                                      std::vector<const QVariant*>& values) {
    PreparedStatement& statement = Connect().Prepared(text, &fresh);
    values.clear();
    for (const QString& holder : statement.Placeholders()) {
        const auto param = std::find_if(params_.begin(), params_.end(),
                                        [&](const auto& p) { return SameName(p.first, holder); });
        if (param == params_.end())
            throw EDatabaseError(
                QStringLiteral("%1: No value given for the parameter '%2'").arg(name_, holder));
        values.push_back(&param->second);
    }
    return statement;
}

// SQLite's own error (1) and its changed-schema error (17): what a kept
// statement meets when another copy has changed the tables since it was
// prepared.
static bool IsSchemaError(int code) {
    return code == SQLITE_ERROR || code == SQLITE_SCHEMA;
}

PreparedStatement& TADOQuery::Execute(const QString& text, bool& row) {
    bool fresh = false;
    std::vector<const QVariant*> values;
    PreparedStatement* statement = &Prepare(text, fresh, values);
    StepFailure failure{};
    int rc = statement->Run(values, failure);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && !fresh && IsSchemaError(failure.code)) {
        // Prepared afresh, it fails (or runs) as a first statement of that
        // text would.
        statement->Reset();
        connection_->Forget(text);
        statement = &Prepare(text, fresh, values);
        rc = statement->Run(values, failure);
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        row = rc == SQLITE_ROW;
        return *statement;
    }
    statement->Reset();
    throw EDatabaseError(failure.message);
}

void TADOQuery::Reissue(const QString& statement) {
    Close();
    SQL.clear();
    ClearParams();
    SQL << statement;
}

void TADOQuery::Open(const QString& statement, Params params) {
    Reissue(statement);
    // Has to follow Reissue(), which clears the parameters.
    for (const auto& [name, value] : params)
        SetParam(name, value);
    Open();
}

void TADOQuery::ExecSQL(const QString& statement, Params params) {
    // Reissue() closes the query, so this form drops the current snapshot, whereas the form
    // without arguments keeps it.
    Reissue(statement);
    for (const auto& [name, value] : params)
        SetParam(name, value);
    ExecSQL();
}

void TADOQuery::Close() {
    const bool wasActive = active_;
    active_ = false;
    fieldNames_.clear();
    cells_.clear();
    rowCount_ = 0;
    recNo_ = -1;
    if (wasActive)
        SnapshotChanged();
}

void TADOQuery::Open() {
    Close();
    const QString text = StatementText();
    if (text.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No SQL statement").arg(name_));

    QStringList names;
    std::vector<QVariant> cells;
    int rowCount = 0;
    {
        bool row = false;
        PreparedStatement& statement = Execute(text, row);
        const StatementUse use(statement);
        if (!statement.IsSelect())
            throw EDatabaseError(QStringLiteral("%1: The statement returns no rows").arg(name_));
        names = statement.ColumnNames();
        const int columns = int(names.size());
        StepFailure failure{};
        while (row) {
            for (int i = 0; i < columns; ++i)
                cells.push_back(statement.Value(i));
            ++rowCount;
            const int rc = statement.Step(failure);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                throw EDatabaseError(failure.message);
            row = rc == SQLITE_ROW;
        }
    }
    fieldNames_ = names;
    cells_ = std::move(cells);
    rowCount_ = rowCount;
    active_ = true;
    recNo_ = rowCount_ == 0 ? -1 : 0;
    SnapshotChanged();
}

void TADOQuery::ExecSQL() {
    const QString text = StatementText();
    if (text.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No SQL statement").arg(name_));
    bool row = false;
    PreparedStatement& statement = Execute(text, row);
    const StatementUse use(statement);
}

void TADOQuery::SnapshotChanged() {
    if (controlsDisabled_ > 0)
        changedWhileDisabled_ = true;
    else
        emit DataChanged();
}

void TADOQuery::DisableControls() {
    ++controlsDisabled_;
}

void TADOQuery::EnableControls() {
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    const bool changed = std::exchange(changedWhileDisabled_, false);
    const bool moved = std::exchange(movedWhileDisabled_, false);
    // A new snapshot brings its own current row.
    if (changed)
        emit DataChanged();
    else if (moved)
        emit RecordMoved(recNo_);
}

void TADOQuery::SetRecNo(int row) {
    if (row < 0 || row >= RecordCount() || row == recNo_)
        return;
    recNo_ = row;
    if (controlsDisabled_ > 0)
        movedWhileDisabled_ = true;
    else
        emit RecordMoved(row);
}

int TADOQuery::FieldIndex(const QString& field) const {
    // Where two columns share a name, as in a join, the first one is found.
    for (int i = 0; i < fieldNames_.size(); ++i)
        if (SameName(fieldNames_[i], field))
            return i;
    return -1;
}

bool TADOQuery::HasField(const QString& field) const {
    return active_ && FieldIndex(field) >= 0;
}

TField TADOQuery::FieldByName(const QString& field) const {
    const int index = active_ ? FieldIndex(field) : -1;
    if (index < 0)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name_, field));
    if (recNo_ < 0)
        return TField(fieldNames_[index], QVariant());
    return TField(fieldNames_[index], Cell(recNo_, index));
}

QVariant TADOQuery::Value(int row, const QString& field) const {
    if (row < 0 || row >= RecordCount())
        return {};
    const int index = FieldIndex(field);
    if (index < 0)
        return {};
    return Cell(row, index);
}

} // namespace platform
