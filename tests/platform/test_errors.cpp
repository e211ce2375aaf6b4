// The application title, the error box and its full-stop rule, the message
// boxes and the handler guard, read from the real message boxes.

#include "TestSupport.h"
#include "platform/Errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>
#include <stdexcept>

using namespace platform;
using testsupport::BoxWatcher;

namespace {

// What the watcher does not record: the buttons and the modality of each box,
// taken as soon as it is on screen (before the watcher presses OK).
struct BoxShape {
    QStringList buttons;
    bool modal = false;
};

// Records each box while the call that opened it is still waiting. The zero interval makes Poll
// run on every pass of the event loop, including the box's own loop, whereas BoxWatcher looks only
// every 20 ms and then closes the box. It has to exist before the box is opened.
class BoxInspector {
public:
    BoxInspector() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    const QList<BoxShape>& Shapes() const { return shapes_; }

private:
    void Poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // The same box is met on many passes, so it is recorded once. A QPointer becomes null
            // when its box is destroyed, so a later box at the same address still counts as new.
            if (!box || !box->isVisible() || seen_.contains(box))
                continue;
            seen_ << box;
            BoxShape shape;
            // The ampersand that marks a keyboard shortcut is removed, so "&OK" and "OK" compare
            // alike.
            for (QAbstractButton* b : box->buttons())
                shape.buttons << b->text().remove(QLatin1Char('&'));
            shape.modal = box->isModal() || box->windowModality() != Qt::NonModal;
            shapes_ << shape;
        }
    }
    QTimer timer_;
    QList<QPointer<QMessageBox>> seen_;
    QList<BoxShape> shapes_;
};

// Derives the expected title from the running test program's own path, so the box tests hold
// whatever the binary is called. The rule itself is checked against fixed strings in titleRule.
QString OurTitle() {
    return ApplicationTitleFor(QCoreApplication::applicationFilePath());
}

} // namespace

class TestErrors : public QObject {
    Q_OBJECT

private slots:
    // The rows fix the rule: take the file name, keep its first character, lower the rest and cut
    // at the first full stop. "/x/My.Almanac.exe" loses both ".Almanac" and ".exe".
    void titleRule_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("cut at the first full stop") << "/x/My.Almanac.exe"
                                                    << "My";
        QTest::newRow("upper-case file") << "ALMANAC.EXE"
                                         << "Almanac";
        // The first character is left as it is, not raised to a capital.
        QTest::newRow("no extension") << "/usr/bin/orven"
                                      << "orven";
        QTest::newRow("lower-case first") << "/opt/oRVEN"
                                          << "orven";
        // The cut applies to the file name alone; applied to the whole path it would stop inside
        // "v4.1".
        QTest::newRow("dot in the folder only") << "/opt/v4.1/ORVEN"
                                                << "Orven";
        QTest::newRow("Chinese name") << "/x/运气.exe"
                                      << "运气";
        QTest::newRow("one letter") << "x.exe"
                                    << "x";
        // The first full stop is also the first character, so nothing remains in front of it.
        QTest::newRow("leading dot") << "/x/.orven"
                                     << "";
    }
    void titleRule() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFor(path), title);
    }

    void titleOfThisProcess() {
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // Works the title out a second way: the first character, then the lowered text up to the
        // next full stop. For a name that begins with a full stop this would differ from the
        // "leading dot" row.
        QCOMPARE(ApplicationTitle(), name.left(1) + name.mid(1).section('.', 0, 0).toLower());
    }

    // The rows agree with comparing the last character's code with that of the full stop, 0x2E. A
    // hyphen (0x2D), comma, quote or blank comes before it and adds nothing; a slash (0x2F),
    // digit, colon, letter or Chinese character comes after it and gets a full stop.
    void fullStopRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter") << "Disk full"
                                << "Disk full.";
        QTest::newRow("full stop") << "Disk full."
                                   << "Disk full.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "Disk full "
                               << "Disk full ";
        QTest::newRow("exclamation mark") << "Disk full!"
                                          << "Disk full!";
        QTest::newRow("closing parenthesis") << "Disk (C)"
                                             << "Disk (C)";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("hyphen") << "a-"
                                << "a-";
        QTest::newRow("quote") << "file \"x\""
                               << "file \"x\"";
        QTest::newRow("slash comes after the full stop") << "a/"
                                                         << "a/.";
        QTest::newRow("digit") << "code 5"
                               << "code 5.";
        QTest::newRow("colon") << "a:"
                               << "a:.";
        // ErrorBoxText leaves the LF CR pair as it is. The pair becomes a single LF only in the
        // box, as lineBreaksOfTheProgram shows.
        QTest::newRow("line break at the end") << "a\n\r"
                                               << "a\n\r";
        QTest::newRow("Chinese") << "找不到文件"
                                 << "找不到文件.";
        QTest::newRow("date error") << "'2024-1-0' is not a valid date"
                                    << "'2024-1-0' is not a valid date.";
    }
    void fullStopRule() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(ErrorBoxText(message), text);
    }

    void errorBox() {
        // The watcher must be running before the call, because it presses the OK that lets a modal
        // box return. The box is therefore already recorded when the checks below begin.
        BoxWatcher watcher;
        BoxInspector inspector;
        ShowErrorBox(QStringLiteral("'2024-2-30' is not a valid date"));
        // A failed QCOMPARE leaves the test function, so front() is not reached on an empty list.
        QCOMPARE(watcher.Boxes().size(), size_t(1));
        const auto& box = watcher.Boxes().front();
        QCOMPARE(box.title, OurTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text, QStringLiteral("'2024-2-30' is not a valid date."));
        QCOMPARE(inspector.Shapes().size(), 1);
        QCOMPARE(inspector.Shapes().front().buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(inspector.Shapes().front().modal);
    }

    // LF CR shows as one line break; nothing else in the text changes.
    void lineBreaksOfTheProgram() {
        BoxWatcher watcher;
        ShowErrorBox(QStringLiteral("first\n\rsecond\r\nthird\nfourth"));
        // Two LF CR pairs in a row give two line breaks; the CR LF in their middle is not taken as
        // a pair. ShowMessage adds no full stop, while the error box above ends in "fourth.".
        ShowMessage(QStringLiteral("a\n\r\n\rb"));
        QCOMPARE(watcher.Texts(), QStringList({QStringLiteral("first\nsecond\r\nthird\nfourth."),
                                               QStringLiteral("a\n\nb")}));
    }

    // Same title, button and modality as the error box, but without an icon and with the text left
    // unchanged.
    void messageBox() {
        BoxWatcher watcher;
        BoxInspector inspector;
        ShowMessage(QStringLiteral("平气的说明"));
        QCOMPARE(watcher.Boxes().size(), size_t(1));
        QCOMPARE(watcher.Boxes().front().title, OurTitle());
        QCOMPARE(watcher.Boxes().front().icon, QMessageBox::NoIcon);
        QCOMPARE(watcher.Boxes().front().text, QStringLiteral("平气的说明")); // no full stop added
        QCOMPARE(inspector.Shapes().front().buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(inspector.Shapes().front().modal);
    }

    // Unlike the other boxes, this one has a fixed title. The exception's class name and the
    // program's file name, extension included, form the first line; the message follows on the
    // second and gains its full stop.
    void fatalBox() {
        BoxWatcher watcher;
        BoxInspector inspector;
        ShowFatalError(QStringLiteral("EOleError"),
                       QStringLiteral("Error creating object.  Please verify that the Microsoft "
                                      "Data Access Components 2.1 (or later) have been properly "
                                      "installed"));
        QCOMPARE(watcher.Boxes().size(), size_t(1));
        const auto& box = watcher.Boxes().front();
        QCOMPARE(box.title, QStringLiteral("Application Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(box.text, QStringLiteral("Exception EOleError in module %1 at 00000000.\n"
                                          "Error creating object.  Please verify that the "
                                          "Microsoft Data Access Components 2.1 (or later) have "
                                          "been properly installed.")
                               .arg(module));
        QCOMPARE(inspector.Shapes().front().buttons, QStringList{QStringLiteral("OK")});
    }

    // "kind" selects the throw in the switch of the test function, and "text" is the box text
    // expected for it, with the full stop that the thrown message lacks.
    void guardShowsOneBoxAndReturns_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("conversion error") << 0 << "'ComboBox1' is not a valid integer value.";
        QTest::newRow("file error")
            << 1 << "Cannot open file \"/x/a.txt\". No such file or directory.";
        QTest::newRow("standard exception") << 2 << "bad thing.";
        QTest::newRow("anything else") << 3 << "Unknown error.";
    }
    void guardShowsOneBoxAndReturns() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        BoxWatcher watcher;
        bool before = false, after = false;
        // Every branch throws, so the exception leaves the callback before "after" is set, and
        // Guard must return normally for the checks to run at all.
        Guard([&] {
            before = true;
            switch (kind) {
            case 0:
                throw EConvertError(QStringLiteral("'ComboBox1' is not a valid integer value"));
            case 1:
                throw EFOpenError(
                    QStringLiteral("Cannot open file \"/x/a.txt\". No such file or directory"));
            case 2:
                throw std::runtime_error("bad thing");
            default:
                // An int does not derive from std::exception and carries no message, so only a
                // catch-all handler can stop it and the text is a general one.
                throw 42;
            }
            after = true;
        });
        QVERIFY(before); // what ran before the failure stays done
        QVERIFY(!after);
        // Comparing the whole list also proves that exactly one box appeared.
        QCOMPARE(watcher.Texts(), QStringList{text});
        QCOMPARE(watcher.Boxes().front().icon, QMessageBox::Critical);
    }

    void guardWithoutFailureShowsNothing() {
        BoxWatcher watcher;
        int runs = 0;
        Guard([&] { ++runs; });
        QCOMPARE(runs, 1);
        // The watcher's timer fires only while events are processed. Waiting 50 ms leaves room for
        // its 20 ms poll, so a box opened late would still be noticed.
        QTest::qWait(50);
        QVERIFY(watcher.Boxes().empty());
    }
};

// The boxes are widgets and need the QApplication that QTEST_MAIN creates. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestErrors)
#include "test_errors.moc"
