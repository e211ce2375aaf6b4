#pragma once
// Edit lines written by the program.

#include <QLineEdit>
#include <QString>

namespace platform {

// Replaces an edit line's text and shows it from its beginning: Qt would
// leave a long text scrolled to its end.
inline void SetEditText(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace platform
