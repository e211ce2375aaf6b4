#pragma once
// The connection and query objects over SQLite. A query object holds the
// whole result of its last statement as a static snapshot and stands on one
// row of it; fields are read from that row by name.

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;

namespace platform {

class PreparedStatement;

class TADOConnection : public QObject {
    Q_OBJECT
public:
    // Throws EOleError when the SQLite driver is missing.
    explicit TADOConnection(const QString& name, QObject* parent = nullptr);
    ~TADOConnection() override;

    const QString& Name() const { return name_; }
    // "...;Data Source=<file>;..." The file is named as given (no folder
    // means the working directory) and looked for at every connecting.
    QString ConnectionString;

    // Opens the file read-write and shared; never creates it. Throws
    // EDatabaseError when the file is missing or is not a database. Does
    // nothing when already connected.
    void Open();
    // Closing leaves the snapshots of the query objects as they are and
    // drops the prepared statements.
    void Close();
    bool Connected() const;
    // One transaction over the statements that follow; connects first when
    // needed. Throws EDatabaseError when the engine refuses.
    void BeginTrans();
    void CommitTrans();
    // Undoes the statements since BeginTrans; never throws.
    void RollbackTrans() noexcept;
    // The file the connection string names.
    QString DataSourceFile() const;

    QSqlDatabase Database() const;

    // The statement of this text prepared on this connection, kept for the
    // next statement of the same text until the connection closes; the
    // caller resets it after use, so that it holds no lock. Connects first
    // when needed; throws EDatabaseError when the engine rejects the text.
    // fresh tells whether it was prepared just now.
    PreparedStatement& Prepared(const QString& text, bool* fresh = nullptr);
    // Forgets the kept statement of this text.
    void Forget(const QString& text);

private:
    void DropStatements() noexcept;

    QString name_;
    QString sqlName_; // unique QSqlDatabase connection name
    QSqlDatabase db_;
    sqlite3* handle_ = nullptr; // the engine's connection while connected
    // Owned here; dropped before the connection closes.
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>> statements_;
};

// One field of a query object's current row.
class TField {
public:
    TField(QString name, QVariant value) : name_(std::move(name)), value_(std::move(value)) {}
    const QString& FieldName() const { return name_; }
    // A missing value gives "", 0 or false.
    QString AsString() const;
    int AsInteger() const; // throws EConvertError for text that is no integer
    bool AsBoolean() const;
    bool IsNull() const { return value_.isNull() || !value_.isValid(); }
    const QVariant& Value() const { return value_; }

private:
    QString name_;
    QVariant value_;
};

class TADOQuery : public QObject {
    Q_OBJECT
public:
    TADOQuery(const QString& name, TADOConnection* connection, QObject* parent = nullptr);

    const QString& Name() const { return name_; }
    TADOConnection* Connection() const { return connection_.data(); }

    // The statement text, one line per entry, joined by line breaks.
    QStringList SQL;
    // Binds a value to a named placeholder (":name", the colon may be left
    // out) of the next Open/ExecSQL; setting a name again replaces its value.
    // Parameters stay until ClearParams(): Close() keeps them, and a statement
    // binds only those whose placeholder it contains, so leftovers of an
    // earlier statement do no harm. A placeholder without a value fails.
    void SetParam(const QString& name, const QVariant& value);
    void ClearParams();

    void Close();
    // Closes the query and makes the statement its only line, with no
    // parameters bound yet: the first step of issuing any statement.
    void Reissue(const QString& statement);
    // Runs the statement for rows and takes their snapshot; stands on the
    // first row. Always runs the statement afresh (closing first when
    // active). A closed connection is connected again first. On failure the
    // query stays closed.
    void Open();
    // Runs an update; the number of rows changed is not reported. Leaves the
    // snapshot as it is.
    void ExecSQL();

    // The whole convention in one call: Reissue, bind each (placeholder,
    // value), then Open or ExecSQL.
    using Params = std::initializer_list<std::pair<const char*, QVariant>>;
    void Open(const QString& statement, Params params);
    void ExecSQL(const QString& statement, Params params);
    bool Active() const { return active_; }

    int RecordCount() const { return rowCount_; }
    // Current row, 0-based; -1 when there is none. SetRecNo ignores a row
    // outside the snapshot and emits RecordMoved when the row changes.
    int RecNo() const { return recNo_; }
    void SetRecNo(int row);

    // Throws EDatabaseError "<name>: Field '<field>' not found" when the
    // result lacks the field (a closed query has no fields). With no row,
    // the field reads as empty. Names compare exactly, except that ASCII
    // letters match in either case.
    TField FieldByName(const QString& field) const;
    bool HasField(const QString& field) const;
    const QStringList& FieldNames() const { return fieldNames_; }
    // Any row of the snapshot, for the grids; an invalid QVariant when the
    // row or the field does not exist.
    QVariant Value(int row, const QString& field) const;

    // While disabled (calls nest), the controls bound to the query are not
    // told of its changes; enabling tells them once of the latest, so that a
    // run of statements on the query costs them one refresh.
    void DisableControls();
    void EnableControls();

signals:
    // Opened or closed: the snapshot changed.
    void DataChanged();
    void RecordMoved(int row);

private:
    // The connection, connected again when it was closed; throws.
    TADOConnection& Connect();
    // The connection's prepared statement of this text, with the values of
    // its placeholders in their order; throws EDatabaseError.
    PreparedStatement& Prepare(const QString& text, bool& fresh,
                               std::vector<const QVariant*>& values);
    // Prepares, binds and takes the first step; row tells whether it gave a
    // row. The statement is the caller's to reset. Throws EDatabaseError
    // (the statement reset).
    PreparedStatement& Execute(const QString& text, bool& row);
    QString StatementText() const;
    void SnapshotChanged();
    int FieldIndex(const QString& field) const;
    const QVariant& Cell(int row, int index) const {
        return cells_[size_t(row) * size_t(fieldNames_.size()) + size_t(index)];
    }

    QString name_;
    // Cleared when the connection is destroyed first.
    QPointer<TADOConnection> connection_;
    std::vector<std::pair<QString, QVariant>> params_;
    bool active_ = false;
    QStringList fieldNames_;
    // The snapshot's values row by row, each row fieldNames_.size() long.
    std::vector<QVariant> cells_;
    int rowCount_ = 0;
    int recNo_ = -1;
    int controlsDisabled_ = 0;
    bool changedWhileDisabled_ = false;
    bool movedWhileDisabled_ = false;
};

} // namespace platform
