#pragma once
// Helpers shared by the tests: fixture databases built from SQL, a scratch
// working directory, and a watcher that reads and dismisses the real
// message boxes the program shows.

#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

namespace testsupport {

// The repository's data/schema.sql.
QString SchemaSql();
// Runs SQL text (several statements separated by ';' at line ends) on an
// SQLite file, creating it, in one transaction. Fails the test process on an
// error.
void RunSqlScript(const QString& databaseFile, const QString& sql);
// A fresh database at <dir>/ORVEN.mdb with the schema and the given rows.
QString MakeFixtureDatabase(const QString& dir, const QString& extraSql = {});

// A temporary working directory that the current directory moves into for
// the lifetime of the object.
class ScratchWorkingDir {
public:
    ScratchWorkingDir();
    ~ScratchWorkingDir();
    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Turns the mouse wheel by delta (120 a notch, positive away from the user)
// over the middle of a widget, as the window system does: the event goes to
// the window, which hands it to the widget under the pointer and on to its
// parents until one takes it.
void TurnWheel(QWidget* widget, int delta);
// Where a combo box with an edit field has its drop-down arrow.
QPoint ComboArrow(const QComboBox* combo);
// Points of a table view's headers, in their viewports' coordinates, where
// real input on them lands: the middle of a column's title, the border after
// it, and the middle of a row's indicator.
QPoint TitleCentre(const QTableView* view, int column);
QPoint TitleBorderAfter(const QTableView* view, int column);
QPoint IndicatorOf(const QTableView* view, int row);

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

// While alive, every QMessageBox that opens is recorded and closed with its
// OK button, so code that shows a modal box returns.
class BoxWatcher {
public:
    BoxWatcher();
    ~BoxWatcher();
    const std::vector<SeenBox>& Boxes() const { return boxes_; }
    QStringList Texts() const;
    void Clear() { boxes_.clear(); }

private:
    void Poll();
    QTimer timer_;
    std::vector<SeenBox> boxes_;
};

} // namespace testsupport
