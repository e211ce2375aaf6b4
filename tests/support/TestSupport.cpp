/*
 * Builds SQLite fixture databases from SQL text, gives tests a temporary working directory,
 * simulates wheel input, finds points to click, and answers message boxes. A fixture goes from the
 * schema text plus extra rows through a line-based splitter into one transaction; a failure there
 * prints its cause and aborts the process. The directory and message box helpers act through their
 * lifetime, starting in the constructor and ending in the destructor. Both touch state of the
 * whole process: the current directory and the application's top-level widgets.
 */
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QUuid>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

QString SchemaSql() {
    QFile file(qEnvironmentVariable("ORVEN_SOURCE_DIR") + "/data/schema.sql");
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read data/schema.sql (ORVEN_SOURCE_DIR unset?)\n");
        std::abort();
    }
    return QString::fromUtf8(file.readAll());
}

// Cuts a script at lines that end in a semicolon outside quotes. Two statements on one line
// therefore stay together as one piece.
static QStringList SplitStatements(const QString& sql) {
    QStringList statements;
    QString current;
    bool inQuote = false;
    for (const QString& rawLine : sql.split('\n')) {
        QString line = rawLine;
        // Inside a quoted value that spans lines, a line starting with two dashes is data and must
        // be kept.
        if (!inQuote && line.trimmed().startsWith("--"))
            continue;
        // A doubled quote flips the state twice and so changes nothing: 'it''s' has four quotes
        // and ends outside the text.
        for (QChar c : line)
            if (c == '\'')
                inQuote = !inQuote;
        // The split removed the line feed; it is put back so that values spanning lines keep
        // theirs.
        current += line + '\n';
        if (!inQuote && line.trimmed().endsWith(';')) {
            statements << current.trimmed();
            current.clear();
        }
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void RunSqlScript(const QString& databaseFile, const QString& sql) {
    // Qt keeps connections in a table by name, and adding a name already in use replaces that
    // connection, hence a unique one for each run.
    const QString name = "fixture-" + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(databaseFile);
        if (!db.open()) {
            std::fprintf(stderr, "fixture: %s\n", qPrintable(db.lastError().text()));
            std::abort();
        }
        // One transaction for the whole script: one durable commit, not one
        // per row.
        if (!db.transaction()) {
            std::fprintf(stderr, "fixture: %s\n", qPrintable(db.lastError().text()));
            std::abort();
        }
        for (const QString& statement : SplitStatements(sql)) {
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                std::fprintf(stderr, "fixture: %s\nin: %s\n", qPrintable(query.lastError().text()),
                             qPrintable(statement));
                std::abort();
            }
        }
        if (!db.commit()) {
            std::fprintf(stderr, "fixture: %s\n", qPrintable(db.lastError().text()));
            std::abort();
        }
        db.close();
    }
    // Must come after the block above, since Qt wants no database or query object left on a
    // connection that is removed.
    QSqlDatabase::removeDatabase(name);
}

QString MakeFixtureDatabase(const QString& dir, const QString& extraSql) {
    const QString file = QDir(dir).filePath("ORVEN.mdb");
    // Rows and tables of an earlier fixture in the same directory must not remain. The result is
    // ignored, as there may be no such file.
    QFile::remove(file);
    // The line feed keeps the schema's last semicolon at a line end even if the schema text has
    // none after it.
    RunSqlScript(file, SchemaSql() + "\n" + extraSql);
    return file;
}

ScratchWorkingDir::ScratchWorkingDir() : previous_(QDir::currentPath()) {
    QDir::setCurrent(dir_.path());
}

// This body runs before the members are destroyed, so the process has left the temporary directory
// by the time it is deleted. Nested objects must end in reverse order.
ScratchWorkingDir::~ScratchWorkingDir() {
    QDir::setCurrent(previous_);
}

void TurnWheel(QWidget* widget, int delta) {
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, widget->rect().center());
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent as QTest sends keys and clicks: spontaneous, straight to notify.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // The window handle exists only once the native window has been created, so the widget's
    // window has to be shown first. Calling sendEvent instead would clear the spontaneous flag.
    qApp->notify(window->windowHandle(), &event);
}

QPoint ComboArrow(const QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
        .center();
}

QPoint TitleCentre(const QTableView* view, int column) {
    const QHeaderView* header = view->horizontalHeader();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->viewport()->height() / 2};
}

QPoint TitleBorderAfter(const QTableView* view, int column) {
    const QHeaderView* header = view->horizontalHeader();
    // The last pixel still inside the section: one that starts at 100 and is 80 wide gives 179,
    // while 180 belongs to the next.
    return {header->sectionViewportPosition(column) + header->sectionSize(column) - 1,
            header->viewport()->height() / 2};
}

QPoint IndicatorOf(const QTableView* view, int row) {
    const QHeaderView* header = view->verticalHeader();
    return {header->viewport()->width() / 2,
            header->sectionViewportPosition(row) + header->sectionSize(row) / 2};
}

BoxWatcher::BoxWatcher() {
    timer_.setInterval(20);
    // A modal box runs its own event loop, in which this timer still fires; that is how a box gets
    // answered while the code that opened it waits.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

BoxWatcher::~BoxWatcher() {
    timer_.stop();
}

void BoxWatcher::Poll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // The mark keeps a box from being recorded twice if it is still visible at the next tick.
        if (!box || !box->isVisible() || box->property("testsupport-seen").toBool())
            continue;
        box->setProperty("testsupport-seen", true);
        // Copied before the click, because closing the box may let its owner destroy it.
        boxes_.push_back({box->windowTitle(), box->text(), box->icon()});
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok)
            ok->click();
        else
            box->reject();
    }
}

QStringList BoxWatcher::Texts() const {
    QStringList texts;
    for (const SeenBox& box : boxes_)
        texts << box.text;
    return texts;
}

} // namespace testsupport
