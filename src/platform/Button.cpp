#include "Button.h"

#include <QKeyEvent>

namespace platform {

TButton::TButton(QWidget* parent) : QPushButton(parent) {}

void TButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event); // Space: pressed on the key, run on its release
}

} // namespace platform
