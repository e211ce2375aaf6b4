#include "Database.h"

#include "Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace platform {

namespace {

std::atomic<int> connectionCount{0};

bool IsAsciiWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Field and parameter names: exact, except that ASCII letters match in
// either case (the Chinese names must match exactly).
bool SameName(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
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
QStringList Placeholders(const QString& sql) {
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

// A statement prepared once and run again with new values; its named
// placeholders are found once too.
class PreparedStatement {
public:
    PreparedStatement(const QSqlDatabase& db, const QString& text)
        : query(db), placeholders(Placeholders(text)) {
        // Results are read once, front to back, into a snapshot.
        query.setForwardOnly(true);
        if (!query.prepare(text))
            throw EDatabaseError(query.lastError().text());
    }
    QSqlQuery query;
    const QStringList placeholders;
};

// Resets a statement when its use ends, however it ends: a statement left
// standing on a row would hold the file's read lock.
class StatementUse {
public:
    explicit StatementUse(QSqlQuery& query) : query_(query) {}
    ~StatementUse() { query_.finish(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    QSqlQuery& query_;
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
    const auto found = statements_.constFind(text);
    if (fresh)
        *fresh = found == statements_.constEnd();
    if (found != statements_.constEnd())
        return **found;
    auto statement = std::make_shared<PreparedStatement>(db_, text);
    PreparedStatement& kept = *statement;
    statements_.insert(text, std::move(statement));
    return kept;
}

void TADOConnection::Forget(const QString& text) {
    statements_.remove(text);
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
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u';') {
            parts << current;
            current.clear();
        } else {
            if ((c == u'"' || c == u'\'') && current.contains(u'=') &&
                current.mid(current.indexOf(u'=') + 1).trimmed().isEmpty())
                quote = c;
            current += c;
        }
    }
    parts << current;
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0 || !SameName(part.left(eq).trimmed(), QStringLiteral("Data Source")))
            continue;
        QString value = part.mid(eq + 1).trimmed();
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
}

static void RunTransactionStatement(TADOConnection& connection, const QString& statement) {
    QSqlQuery& query = connection.Prepared(statement).query;
    const StatementUse use(query);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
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
    QSqlQuery query(db_);
    query.exec(QStringLiteral("ROLLBACK"));
}

void TADOConnection::Close() {
    // The statements go first: a statement must not outlive its file.
    DropStatements();
    db_.close();
}

// --- TField -----------------------------------------------------------------

QString TField::AsString() const {
    if (IsNull())
        return {};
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
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

int TField::AsInteger() const {
    if (IsNull() || IsEmptyText(value_))
        return 0;
    if (IsIntegerType(value_.typeId())) {
        bool ok = false;
        const qlonglong v = value_.toLongLong(&ok);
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
        if (!std::isfinite(v) || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            ThrowNotInteger(AsString());
        return static_cast<int>(v);
    }
    default: {
        const QString text = AsString();
        bool ok = false;
        const int v = text.toInt(&ok, 10);
        if (!ok)
            ThrowNotInteger(text);
        return v;
    }
    }
}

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
    return SQL.join(u'\n');
}

TADOConnection& TADOQuery::Connect() {
    if (!connection_)
        throw EDatabaseError(
            QStringLiteral("%1: Missing Connection or ConnectionString").arg(name_));
    if (!connection_->Connected())
        connection_->Open();
    return *connection_;
}

QSqlQuery& TADOQuery::Prepare(const QString& text, bool& fresh) {
    PreparedStatement& statement = Connect().Prepared(text, &fresh);
    QSqlQuery& query = statement.query;
    for (const QString& holder : statement.placeholders) {
        const auto param = std::find_if(params_.begin(), params_.end(),
                                        [&](const auto& p) { return SameName(p.first, holder); });
        if (param == params_.end())
            throw EDatabaseError(
                QStringLiteral("%1: No value given for the parameter '%2'").arg(name_, holder));
        query.bindValue(holder, param->second);
    }
    return query;
}

// SQLite's own error (1) and its changed-schema error (17): what a kept
// statement meets when another copy has changed the tables since it was
// prepared.
static bool IsSchemaError(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("1") || code == QLatin1String("17");
}

QSqlQuery& TADOQuery::Execute(const QString& text) {
    bool fresh = false;
    QSqlQuery* query = &Prepare(text, fresh);
    if (query->exec())
        return *query;
    if (!fresh && IsSchemaError(query->lastError())) {
        // Prepared afresh, it fails (or runs) as a first statement of that
        // text would.
        query->finish();
        connection_->Forget(text);
        query = &Prepare(text, fresh);
        if (query->exec())
            return *query;
    }
    const QString message = query->lastError().text();
    query->finish();
    throw EDatabaseError(message);
}

void TADOQuery::Reissue(const QString& statement) {
    Close();
    SQL.clear();
    ClearParams();
    SQL << statement;
}

void TADOQuery::Open(const QString& statement, Params params) {
    Reissue(statement);
    for (const auto& [name, value] : params)
        SetParam(name, value);
    Open();
}

void TADOQuery::ExecSQL(const QString& statement, Params params) {
    Reissue(statement);
    for (const auto& [name, value] : params)
        SetParam(name, value);
    ExecSQL();
}

void TADOQuery::Close() {
    const bool wasActive = active_;
    active_ = false;
    fieldNames_.clear();
    rows_.clear();
    recNo_ = -1;
    if (wasActive)
        emit DataChanged();
}

void TADOQuery::Open() {
    Close();
    const QString text = StatementText();
    if (text.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No SQL statement").arg(name_));

    QStringList names;
    std::vector<std::vector<QVariant>> rows;
    {
        QSqlQuery& query = Execute(text);
        const StatementUse use(query);
        if (!query.isSelect())
            throw EDatabaseError(QStringLiteral("%1: The statement returns no rows").arg(name_));
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        while (query.next()) {
            std::vector<QVariant> row;
            row.reserve(names.size());
            for (int i = 0; i < names.size(); ++i)
                row.push_back(query.value(i));
            rows.push_back(std::move(row));
        }
        if (query.lastError().isValid())
            throw EDatabaseError(query.lastError().text());
    }
    fieldNames_ = names;
    rows_ = std::move(rows);
    active_ = true;
    recNo_ = rows_.empty() ? -1 : 0;
    emit DataChanged();
}

void TADOQuery::ExecSQL() {
    const QString text = StatementText();
    if (text.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No SQL statement").arg(name_));
    QSqlQuery& query = Execute(text);
    const StatementUse use(query);
}

void TADOQuery::SetRecNo(int row) {
    if (row < 0 || row >= RecordCount() || row == recNo_)
        return;
    recNo_ = row;
    emit RecordMoved(row);
}

int TADOQuery::FieldIndex(const QString& field) const {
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
    return TField(fieldNames_[index], rows_[recNo_][index]);
}

QVariant TADOQuery::Value(int row, const QString& field) const {
    if (row < 0 || row >= RecordCount())
        return {};
    const int index = FieldIndex(field);
    if (index < 0)
        return {};
    return rows_[row][index];
}

} // namespace platform
