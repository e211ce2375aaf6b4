// The year-list combo box: its edit field, its entries and the close-up
// event, driven through its real drop-down list.

#include "TestSupport.h"
#include "platform/ComboBox.h"
#include "platform/Errors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using platform::TComboBox;

namespace {

// What the combo box reported while its close-up handler was running. Keeping both values lets a
// test check that the index and the text already agree at that moment, not just some time later.
struct CloseUp {
    int index;
    QString text;
};

} // namespace

class TestComboBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textIsSetWithoutSelectingAnEntry();
    void typedTextPicksNothing();
    void closeUpOncePerClose_data();
    void closeUpOncePerClose();
    void failingCloseUpShowsOneBox();
    void pickOnTheClosedList_data();
    void pickOnTheClosedList();
    void emptyListClosesUpAtOnce_data();
    void emptyListClosesUpAtOnce();

private:
    void Fill();
    void Drop();

    std::unique_ptr<QWidget> window_;
    // Owned by window_ as its Qt parent, so it must not be deleted here and dangles once window_
    // is reset.
    TComboBox* combo_ = nullptr;
    std::vector<CloseUp> closeUps_;
};

void TestComboBox::init() {
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    combo_ = new TComboBox(window_.get());
    combo_->setCurrentText("ComboBox1"); // the layout's text, as the form file sets it
    layout->addWidget(combo_);
    // Gives typedTextPicksNothing a second field to move the focus to.
    layout->addWidget(new QLineEdit(window_.get()));
    closeUps_.clear();
    combo_->OnCloseUp = [this](QObject* sender) {
        // On a mismatch QCOMPARE returns from the lambda only, so the failure is recorded and this
        // close-up is not added to closeUps_.
        QCOMPARE(sender, static_cast<QObject*>(combo_));
        closeUps_.push_back({combo_->ItemIndex(), combo_->Text()});
    };
    window_->show();
    QApplication::setActiveWindow(window_.get());
    // Keyboard focus goes only to widgets of an active window, so setFocus has to come after this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    combo_->setFocus();
}

void TestComboBox::cleanup() {
    window_.reset();
}

// Rebuilds the list as five entries, so that row n holds the year 2020 + n: row 0 is "2020年" and
// row 3 is "2023年". Clearing and adding both disturb the edit field, which is why its text is
// saved first and put back last.
void TestComboBox::Fill() {
    const QString shown = combo_->Text();
    combo_->clear();
    for (int year = 2020; year <= 2024; ++year)
        combo_->addItem(QString::number(year) + "年");
    combo_->SetText(shown);
}

// Returns only when the list is open and ready for a mouse click. A click sent earlier could be
// swallowed and leave the list open.
void TestComboBox::Drop() {
    combo_->showPopup();
    QTRY_VERIFY(combo_->view()->isVisible());
    // The list ignores a release that comes too soon after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}

void TestComboBox::textIsSetWithoutSelectingAnEntry() {
    QVERIFY(combo_->isEditable());
    QCOMPARE(combo_->Text(), QString("ComboBox1"));
    QCOMPARE(combo_->ItemIndex(), -1);

    // Filling an empty list would select its first entry by itself.
    Fill();
    QCOMPARE(combo_->count(), 5);
    QCOMPARE(combo_->ItemIndex(), -1);
    QCOMPARE(combo_->Text(), QString("ComboBox1"));

    combo_->SetText("2022年");
    QCOMPARE(combo_->ItemIndex(), -1);
    QCOMPARE(combo_->Text(), QString("2022年"));

    combo_->SetItemIndex(3);
    QCOMPARE(combo_->ItemIndex(), 3);
    QCOMPARE(combo_->Text(), QString("2023年"));
    combo_->SetText("2021年");
    QCOMPARE(combo_->ItemIndex(), -1);
    QCOMPARE(combo_->Text(), QString("2021年"));
    // There are five entries, so 99 is out of range and ends up as no selection instead of keeping
    // row 1 or 3.
    combo_->SetItemIndex(99);
    QCOMPARE(combo_->ItemIndex(), -1);

    // Filling again keeps the text and the count.
    combo_->SetText("2024年");
    Fill();
    QCOMPARE(combo_->count(), 5);
    QCOMPARE(combo_->ItemIndex(), -1);
    QCOMPARE(combo_->Text(), QString("2024年"));
    QVERIFY(closeUps_.empty());
}

void TestComboBox::typedTextPicksNothing() {
    Fill();
    combo_->SetText("2022年");
    QLineEdit* edit = combo_->lineEdit();
    edit->selectAll();
    // The whole text is selected, so the first key replaces "2022年" instead of adding to it.
    QTest::keyClicks(edit, "2021");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(combo_->Text(), QString("2021"));
    QCOMPARE(combo_->ItemIndex(), -1);
    // An editable QComboBox by default appends unknown text to its list on Return; the count of 5
    // shows that this did not happen.
    QCOMPARE(combo_->count(), 5);
    // Typed text matching an entry whole: Return still selects nothing.
    edit->end(false);
    edit->insert("年"); // not typable as an ASCII key
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(combo_->Text(), QString("2021年"));
    QCOMPARE(combo_->ItemIndex(), -1);
    QCOMPARE(combo_->count(), 5);
    // Leaving the field neither.
    window_->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)->setFocus();
    QVERIFY(!edit->hasFocus());
    QCOMPARE(combo_->ItemIndex(), -1);
    QCOMPARE(combo_->Text(), QString("2021年"));
    QVERIFY(closeUps_.empty());
}

// Each row gives the text shown before the drop, the way the list is closed, and the index and
// text expected inside the handler. For "click" rows the digit is the list row to click, so
// "click3" picks "2023年".
void TestComboBox::closeUpOncePerClose_data() {
    QTest::addColumn<QString>("shown"); // the edit field before dropping down
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("index"); // ItemIndex at the close-up
    QTest::addColumn<QString>("text");
    QTest::newRow("click on another entry") << "2022年"
                                            << "click3" << 3 << "2023年";
    QTest::newRow("click on the shown entry") << "2022年"
                                              << "click2" << 2 << "2022年";
    QTest::newRow("click when nothing matched") << "1999年"
                                                << "click3" << 3 << "2023年";
    // The index is 2 although SetText leaves it at -1: opening the list has already selected the
    // matching entry, and Escape keeps that selection.
    QTest::newRow("escape on a matching text") << "2022年"
                                               << "escape" << 2 << "2022年";
    QTest::newRow("escape, nothing matches") << "1999年"
                                             << "escape" << -1 << "1999年";
    QTest::newRow("escape on the layout's text") << "ComboBox1"
                                                 << "escape" << -1 << "ComboBox1";
    // The list opens on row 2, Down moves to row 3 and Return accepts it.
    QTest::newRow("down and return") << "2022年"
                                     << "return" << 3 << "2023年";
    QTest::newRow("closed by the toolkit") << "2021年"
                                           << "hide" << 1 << "2021年";
    QTest::newRow("hidePopup") << "1999年"
                               << "hidePopup" << -1 << "1999年";
}

void TestComboBox::closeUpOncePerClose() {
    QFETCH(QString, shown);
    QFETCH(QString, how);
    QFETCH(int, index);
    QFETCH(QString, text);

    Fill();
    combo_->SetText(shown);
    Drop();
    QAbstractItemView* view = combo_->view();
    // Dropping down selects the entry the edit field shows, or none.
    const int match = combo_->findText(shown);
    QCOMPARE(combo_->ItemIndex(), match);
    QCOMPARE(combo_->Text(), shown);
    QVERIFY(closeUps_.empty());

    if (how.startsWith("click")) {
        const int row = how.mid(5).toInt();
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view itself.
        const QPoint centre = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    } else if (how == "escape") {
        QTest::keyClick(view, Qt::Key_Escape);
    } else if (how == "return") {
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
    } else if (how == "hide") {
        view->window()->hide(); // as a click outside the list closes it
    } else {
        combo_->hidePopup();
    }

    QTRY_VERIFY(!view->isVisible());
    QTRY_COMPARE(closeUps_.size(), size_t(1));
    QCOMPARE(closeUps_[0].index, index);
    QCOMPARE(closeUps_[0].text, text);
    // Leaves time for a late second event, which the QTRY_COMPARE above would miss because it
    // stops at the first match.
    QTest::qWait(50);
    QCOMPARE(closeUps_.size(), size_t(1));
    combo_->hidePopup(); // already closed: no second close-up
    QTest::qWait(20);
    QCOMPARE(closeUps_.size(), size_t(1));

    // Each close is its own close-up.
    Drop();
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_COMPARE(closeUps_.size(), size_t(2));
    // The second drop starts from the text the first close left, so Escape reports that text's
    // row: 3 after "2023年", -1 after "1999年".
    QCOMPARE(closeUps_[1].index, combo_->findText(text));
}

void TestComboBox::failingCloseUpShowsOneBox() {
    testsupport::BoxWatcher boxes;
    Fill();
    // Replaces the recording handler from init. The exception leaves the handler during a toolkit
    // event and is expected to end as one message box, whose text gains a closing full stop.
    combo_->OnCloseUp = [](QObject*) {
        throw platform::EConvertError("'' is not a valid integer value");
    };
    Drop();
    QTest::keyClick(combo_->view(), Qt::Key_Escape);
    QTRY_COMPARE(boxes.Texts(), QStringList{"'' is not a valid integer value."});
    // A second box for the same error would turn up during this wait.
    QTest::qWait(50);
    QCOMPARE(boxes.Texts().size(), 1);
}

void TestComboBox::pickOnTheClosedList_data() {
    QTest::addColumn<QString>("shown"); // the edit field before the pick
    QTest::addColumn<int>("selected");  // the entry selected before, -1 for none
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("index"); // the entry picked, -1 for no close-up
    QTest::newRow("down") << "2022年" << -1 << "down" << 3;
    QTest::newRow("up") << "2022年" << -1 << "up" << 1;
    QTest::newRow("page down") << "2022年" << -1 << "pagedown" << 3;
    QTest::newRow("page up") << "2022年" << -1 << "pageup" << 1;
    QTest::newRow("keypad down") << "2022年" << -1 << "keypad" << 3;
    QTest::newRow("wheel towards the user") << "2022年" << -1 << "wheeldown" << 3;
    QTest::newRow("wheel away from the user") << "2022年" << -1 << "wheelup" << 1;
    // The step starts at the entry the edit field shows, not at the one
    // selected before.
    QTest::newRow("down from the shown entry") << "2022年" << 0 << "down" << 3;
    QTest::newRow("wheel from the shown entry") << "2021年" << 4 << "wheelup" << 0;
    QTest::newRow("down, nothing shown") << "1999年" << -1 << "down" << 0;
    QTest::newRow("up, nothing shown") << "ComboBox1" << -1 << "up" << -1;
    QTest::newRow("down on the last") << "2024年" << -1 << "down" << -1;
    QTest::newRow("up on the first") << "2020年" << -1 << "up" << -1;
    QTest::newRow("wheel up on the first") << "2020年" << -1 << "wheelup" << -1;
    // Ctrl+Up and Ctrl+Down belong to the edit field.
    QTest::newRow("ctrl up") << "2022年" << -1 << "ctrlup" << -1;
}

// An entry picked on the closed list (keys, wheel) closes up once on it,
// just as a pick from the dropped-down list does.
void TestComboBox::pickOnTheClosedList() {
    QFETCH(QString, shown);
    QFETCH(int, selected);
    QFETCH(QString, how);
    QFETCH(int, index);
    Fill();
    combo_->SetItemIndex(selected);
    if (selected >= 0) // typed over the entry selected before
        combo_->lineEdit()->setText(shown);
    else
        combo_->SetText(shown);
    QVERIFY(combo_->hasFocus());

    if (how == "down")
        QTest::keyClick(combo_, Qt::Key_Down);
    else if (how == "up")
        QTest::keyClick(combo_, Qt::Key_Up);
    else if (how == "pagedown")
        QTest::keyClick(combo_, Qt::Key_PageDown);
    else if (how == "pageup")
        QTest::keyClick(combo_, Qt::Key_PageUp);
    else if (how == "keypad")
        QTest::keyClick(combo_, Qt::Key_Down, Qt::KeypadModifier);
    else if (how == "ctrlup")
        QTest::keyClick(combo_, Qt::Key_Up, Qt::ControlModifier);
    else
        testsupport::TurnWheel(combo_, how == "wheelup" ? 120 : -120);
    QVERIFY(!combo_->view()->isVisible());
    QTest::qWait(20);

    if (index < 0) {
        QVERIFY(closeUps_.empty());
        QCOMPARE(combo_->Text(), shown);
        return;
    }
    QCOMPARE(closeUps_.size(), size_t(1));
    QCOMPARE(closeUps_[0].index, index);
    QCOMPARE(closeUps_[0].text, combo_->itemText(index));
    QCOMPARE(combo_->Text(), combo_->itemText(index));

    // The next pick steps on from there, again once.
    QTest::keyClick(combo_, index == 4 ? Qt::Key_Up : Qt::Key_Down);
    QTest::qWait(20);
    QCOMPARE(closeUps_.size(), size_t(2));
    QCOMPARE(closeUps_[1].index, index == 4 ? 3 : index + 1);
}

void TestComboBox::emptyListClosesUpAtOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("arrow click") << "arrow";
    QTest::newRow("Alt+Down") << "altdown";
    QTest::newRow("F4") << "f4";
}

// An empty list does not drop down, but opening it is still a close-up,
// with no entry selected; each try is one.
void TestComboBox::emptyListClosesUpAtOnce() {
    QFETCH(QString, how);
    QCOMPARE(combo_->count(), 0);
    const QPoint arrow = testsupport::ComboArrow(combo_);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (how == "arrow")
            QTest::mouseClick(combo_, Qt::LeftButton, {}, arrow);
        else if (how == "altdown")
            QTest::keyClick(combo_, Qt::Key_Down, Qt::AltModifier);
        else
            QTest::keyClick(combo_, Qt::Key_F4);
        QTRY_COMPARE(closeUps_.size(), size_t(attempt));
        QCOMPARE(closeUps_.back().index, -1);
        QCOMPARE(closeUps_.back().text, QString("ComboBox1"));
        QTest::qWait(20);
        QCOMPARE(closeUps_.size(), size_t(attempt));
    }
    // Filled, the same input drops the list down.
    Fill();
    QTest::keyClick(combo_, Qt::Key_F4);
    QTRY_VERIFY(combo_->view()->isVisible());
}

QTEST_MAIN(TestComboBox)
#include "test_combobox.moc"
