// The push button: a click, Space and Enter run it, in any window.

#include "platform/Button.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using platform::TButton;

// Builds a fresh window for each test run, with a line edit above the button under test, and
// counts the button's clicked signals in clicks_. The tests send key and mouse events to the
// widgets and compare that count. QtTest calls init() before and cleanup() after each test
// function and each data row, so no run sees the widgets of another.
class TestButton : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> window_;
    // Owned by window_ through Qt's parent link, so it dangles from cleanup() until the next
    // init().
    TButton* button_ = nullptr;
    int clicks_ = 0;

private slots:
    // A plain window, not a dialog: there the toolkit's own push button
    // ignores Enter.
    void init() {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        // The other place the focus can go; enterElsewhereDoesNotRunIt() finds it by type.
        layout->addWidget(new QLineEdit(window_.get()));
        button_ = new TButton(window_.get());
        button_->setText("OK");
        button_->setAutoDefault(false); // as the stored layouts have it
        layout->addWidget(button_);
        // The same test object serves all rows, so the count has to start again here.
        clicks_ = 0;
        connect(button_, &QPushButton::clicked, this, [this] { ++clicks_; });
        window_->show();
        QApplication::setActiveWindow(window_.get());
        // A widget gets the keyboard focus only in an active window; without this wait the
        // hasFocus() check below could fail.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        button_->setFocus();
        QVERIFY(button_->hasFocus());
    }
    void cleanup() { window_.reset(); }

    void keysThatRunIt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    }
    void keysThatRunIt() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        QTest::keyClick(button_, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks_, clicks);
        // The second press shows that the first left the button working: Return counts 1, then 2,
        // while Escape stays at 0.
        QTest::keyClick(button_, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks_, 2 * clicks);
        QVERIFY(button_->hasFocus());
    }

    // Enter runs only the button that has the focus.
    void enterElsewhereDoesNotRunIt() {
        auto* edit = window_->findChild<QLineEdit*>();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(clicks_, 0);
        // A real click still counts, so the 0 above does not come from a button that is dead or
        // not connected.
        QTest::mouseClick(button_, Qt::LeftButton);
        QCOMPARE(clicks_, 1);
    }
};

QTEST_MAIN(TestButton)
#include "test_button.moc"
