#pragma once
// A push button of any window.

#include <QPushButton>

class QKeyEvent;

namespace platform {

// Runs on a click, and on Space or Enter (Return or the keypad's Enter)
// while it has the focus, in every window: the toolkit's own push button
// takes Enter only inside dialogs.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform
