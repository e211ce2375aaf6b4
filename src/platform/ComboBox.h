#pragma once
// A drop-down combo box with an edit field whose close-up is an event.

#include <QComboBox>
#include <QStringList>
#include <functional>

namespace platform {

class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);

    // The selected entry, -1 for none.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    // The edit field's text.
    QString Text() const { return currentText(); }
    // Sets the edit field without selecting an entry.
    void SetText(const QString& text);
    // Replaces the entries. The edit field keeps its text and no entry is
    // selected (Qt would select and show the first entry added).
    void SetItems(const QStringList& items);

    // Raised each time the drop-down list closes, whether or not the
    // selection changed; an empty list opens and closes at once. Up, Down,
    // Page Up, Page Down and the wheel on the closed list pick the entry
    // next to the one the edit field shows and raise it too, once per pick.
    std::function<void(QObject*)> OnCloseUp;

    void showPopup() override;
    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void PickOnClosedList(int step);
    int ShownEntry() const; // the entry whose text the edit field shows, or -1
    void CloseUpPending();
    void FireCloseUp();

    bool closeUpPending_ = false;
};

} // namespace platform
