#include "ComboBox.h"

#include "Errors.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

namespace platform {

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // The edit field is free text that the program never reads: it must
    // neither grow the list nor pick an entry by itself.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setDuplicatesEnabled(true); // Return on a typed entry's text selects nothing
    // Nor does finishing the edit (Return or leaving the field): the toolkit
    // would select the entry that the typed text names.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    // A click or Return on an entry updates the selection only after the
    // list has hidden; the close-up waits for it.
    connect(this, &QComboBox::activated, this, [this] { FireCloseUp(); });
}

void TComboBox::SetItemIndex(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void TComboBox::SetText(const QString& text) {
    // Leaving an entry selected would make the next close-up use it.
    if (currentIndex() != -1)
        setCurrentIndex(-1); // also empties the edit field
    setEditText(text);
}

void TComboBox::SetItems(const QStringList& items) {
    const QString shown = Text();
    clear();
    addItems(items);
    SetText(shown);
}

void TComboBox::showPopup() {
    // Dropping down selects the entry that the edit field shows, so closing
    // the list without a click keeps (or sets up again) that entry.
    const QString shown = Text();
    const int match = ShownEntry();
    if (match >= 0) {
        setCurrentIndex(match);
    } else if (currentIndex() != -1) {
        setCurrentIndex(-1);
        setEditText(shown);
    }
    // Hiding is watched on the view: a click outside closes the popup
    // without hidePopup().
    view()->installEventFilter(this);
    FireCloseUp(); // a close-up still waiting belongs to the last showing
    if (count() == 0) {
        // The toolkit does not drop an empty list down at all; it opens and
        // closes at once, and that close is a close-up too.
        CloseUpPending();
        return;
    }
    QComboBox::showPopup();
}

void TComboBox::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        step = ctrl ? 0 : -1; // Ctrl+Up belongs to the edit field
        break;
    case Qt::Key_PageUp:
        step = -1;
        break;
    case Qt::Key_Down:
        step = ctrl || alt ? 0 : 1; // Alt+Down drops the list down
        break;
    case Qt::Key_PageDown:
        step = 1;
        break;
    default:
        break;
    }
    if (step == 0 || view()->isVisible()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
    PickOnClosedList(step);
}

void TComboBox::wheelEvent(QWheelEvent* event) {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const int delta = event->angleDelta().y();
    if (view()->isVisible() || delta == 0 ||
        !style()->styleHint(QStyle::SH_ComboBox_AllowWheelScrolling, &option, this)) {
        QComboBox::wheelEvent(event);
        return;
    }
    event->accept();
    PickOnClosedList(delta > 0 ? -1 : 1);
}

// The toolkit would move the selection from the entry last selected, which
// need not be the one the edit field shows, and without a close-up: the
// list would then name one year over another year's set-up. A step picks
// the entry next to the shown one and closes up on it, as a pick from the
// dropped-down list does; with none shown, a step down picks the first entry
// and a step up picks nothing.
void TComboBox::PickOnClosedList(int step) {
    FireCloseUp(); // a close-up still waiting comes first
    const int picked = ShownEntry() + step;
    if (picked < 0 || picked >= count())
        return;
    setCurrentIndex(picked);
    closeUpPending_ = true;
    FireCloseUp();
}

int TComboBox::ShownEntry() const {
    return findText(Text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TComboBox::hidePopup() {
    const bool wasShown = view()->isVisible();
    QComboBox::hidePopup();
    if (wasShown && !view()->isVisible())
        CloseUpPending();
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::Hide)
        CloseUpPending();
    return QComboBox::eventFilter(watched, event);
}

// The list has closed; the selection may still change (a picked entry is
// applied after the hiding). The close-up runs when it is applied, or from
// the event loop when nothing is picked.
void TComboBox::CloseUpPending() {
    if (closeUpPending_)
        return;
    closeUpPending_ = true;
    QMetaObject::invokeMethod(this, &TComboBox::FireCloseUp, Qt::QueuedConnection);
}

void TComboBox::FireCloseUp() {
    if (!closeUpPending_)
        return;
    closeUpPending_ = false;
    if (OnCloseUp)
        Guard([this] { OnCloseUp(this); });
}

} // namespace platform
