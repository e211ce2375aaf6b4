// Program windows (OnShow, showing without restoring a minimised window,
// closing that only hides) and the settings watcher of the application.

#include "TestSupport.h"
#include "platform/Application.h"
#include "platform/DateFormats.h"
#include "platform/Errors.h"
#include "platform/Form.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QtTest>

using namespace platform;

namespace {

// Notes only the first paint, so the log has the same two entries however often the window system
// asks for a repaint.
class PaintedForm : public TForm {
public:
    // Not owned, and null means that nothing is logged. The list must outlive the form, so the
    // test declares it first.
    QStringList* log = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (log && !log->contains(QStringLiteral("paint")))
            *log << QStringLiteral("paint");
        TForm::paintEvent(event);
    }
};

} // namespace

class TestForm : public QObject {
    Q_OBJECT

private slots:
    // Labels sized to their caption are sized at the first showing, before
    // OnShow and the first paint, and left alone after it.
    void captionLabelsAreSizedAtTheFirstShowing() {
        TForm form;
        form.resize(300, 100);
        auto* label = new QLabel(QStringLiteral("请选择五运六气年(大寒为分界)"), &form);
        label->resize(5, 5);
        form.SizeToCaptionsAtFirstShowing({label});
        QCOMPARE(label->size(), QSize(5, 5)); // a hidden window is not laid out
        QSize atShow;
        form.OnShow = [&](QObject*) { atShow = label->size(); };
        form.Show();
        QCOMPARE(atShow, label->sizeHint());
        label->resize(5, 5);
        form.hide();
        form.Show();
        QCOMPARE(label->size(), QSize(5, 5));
    }

    void onShowRunsBeforeTheFirstPaint() {
        QStringList log;
        PaintedForm form;
        form.log = &log;
        form.resize(200, 100);
        form.OnShow = [&](QObject* sender) {
            // A failure here returns from the lambda only; "show" is then missing from the log and
            // the comparison below fails too.
            QCOMPARE(sender, &form);
            log << QStringLiteral("show");
        };
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The paint may arrive after the window is exposed, so this keeps processing events until
        // it is logged.
        QTRY_VERIFY(log.contains(QStringLiteral("paint")));
        QCOMPARE(log, QStringList({QStringLiteral("show"), QStringLiteral("paint")}));
        // Showing a shown window again does not run OnShow again.
        form.Show();
        QCOMPARE(log.count(QStringLiteral("show")), 1);
    }

    // A failing OnShow is reported in one error box; the window is shown
    // all the same.
    void failingOnShowIsGuarded() {
        // Created before Show because the error box opens during that call and needs someone to
        // press OK.
        testsupport::BoxWatcher watcher;
        TForm form;
        form.OnShow = [](QObject*) {
            throw EConvertError(QStringLiteral("'' is not a valid date"));
        };
        form.Show();
        QVERIFY(form.isVisible());
        QCOMPARE(watcher.Texts(), QStringList{QStringLiteral("'' is not a valid date.")});
    }

    void closingOnlyHides() {
        int shows = 0;
        auto* form = new TForm;
        // Becomes null if the form is deleted, which tells a hidden window from a destroyed one.
        QPointer<TForm> alive(form);
        form->OnShow = [&](QObject*) { ++shows; };
        form->move(40, 50);
        form->resize(300, 200);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(form->close());
        QCoreApplication::processEvents();
        QVERIFY(alive);
        QVERIFY(form->isHidden());
        form->Show();
        QVERIFY(form->isVisible());
        // OnShow runs each time a hidden window is shown: once at first and once after the close.
        QCOMPARE(shows, 2);
        QCOMPARE(form->size(), QSize(300, 200));
        delete form;
    }

    void aMinimisedWindowStaysMinimised() {
        TForm form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setWindowState(Qt::WindowMinimized);
        // Lets the state change settle before Show is called again; the second call lets any
        // restoring take effect before the check.
        QCoreApplication::processEvents();
        form.Show();
        QCoreApplication::processEvents();
        QVERIFY(form.isMinimized());
    }

    // Each round spoils the process-wide formats and the default locale, sends one notice and
    // expects both to be put right.
    void settingsNoticesRefixTheDateForms() {
        InstallSettingsWatcher(qApp);
        const auto spoil = [] {
            Formats().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
            Formats().DateSeparator = QStringLiteral("/");
        };
        const auto fixed = [] {
            return Formats().ShortDateFormat == QLatin1String("yyyy-MM-dd") &&
                   Formats().DateSeparator == QLatin1String("-");
        };
        for (QEvent::Type type : {QEvent::LocaleChange, QEvent::ApplicationFontChange,
                                  QEvent::ApplicationPaletteChange, QEvent::ThemeChange}) {
            spoil();
            QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
            QEvent notice(type);
            // sendEvent delivers before it returns, so the result can be checked at once, and the
            // event may live on the stack.
            QCoreApplication::sendEvent(qApp, &notice);
            QVERIFY2(fixed(), qPrintable(QString::number(type)));
            QCOMPARE(QLocale().name(), QLocale::system().name());
        }
        // The real notice of a font change.
        spoil();
        QApplication::setFont(QFont(QStringLiteral("Sans"), 13));
        QVERIFY(fixed());

        // Other events, and notices addressed to a window, change nothing.
        spoil();
        QEvent other(QEvent::User);
        QCoreApplication::sendEvent(qApp, &other);
        QWidget window;
        QEvent toWindow(QEvent::LocaleChange);
        // The same event type repaired the formats when sent to qApp, so the receiver matters as
        // well as the type.
        QCoreApplication::sendEvent(&window, &toWindow);
        QVERIFY(!fixed());
        // The spoiled values are still in force here and would outlast this test, as Formats() is
        // shared.
        FixDateFormats();
    }
};

QTEST_MAIN(TestForm)
#include "test_form.moc"
