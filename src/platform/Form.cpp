#include "Form.h"

#include "Errors.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <utility>

namespace platform {

// Always a window of its own, even when given an owner.
TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

void TForm::Show() {
    show();
    // Raising or activating a minimised window restores it on most window
    // managers; a minimised window is left as the user put it.
    if (!isMinimized()) {
        raise();
        activateWindow();
    }
}

void TForm::SizeToCaptionsAtFirstShowing(std::initializer_list<QLabel*> labels) {
    for (QLabel* label : labels)
        captionSized_.emplace_back(label);
}

void TForm::BuildWhenFirstNeeded(std::function<void()> build) {
    build_ = std::move(build);
}

void TForm::EnsureBuilt() {
    if (!build_)
        return;
    // Taken out first: the build reaches its own controls.
    const std::function<void()> build = std::move(build_);
    build_ = nullptr;
    build();
}

void TForm::setVisible(bool visible) {
    // Before any showing step, so the window is sized and placed with its
    // controls in it.
    if (visible)
        EnsureBuilt();
    QWidget::setVisible(visible);
}

void TForm::showEvent(QShowEvent* event) {
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        for (const QPointer<QLabel>& label : captionSized_)
            if (label)
                label->adjustSize();
        captionSized_.clear();
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && Position != TPosition::poDesigned) {
            const QRect area = Position == TPosition::poScreenCenter ? screen->geometry()
                                                                     : screen->virtualGeometry();
            move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(), area)
                     .topLeft());
        }
    }
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system (a restore from
    // the taskbar); OnShow belongs to the window becoming visible.
    if (!event->spontaneous() && OnShow)
        Guard([this] { OnShow(this); });
}

} // namespace platform
