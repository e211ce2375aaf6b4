#pragma once
// A top-level window of the program. Showing it raises OnShow (guarded)
// before it is first drawn; closing it only hides it.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

class QLabel;

namespace platform {

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // Where the window first appears: its stored place, or centred on the
    // primary screen or on the whole desktop. Later showings keep the place
    // the user left it at.
    enum class TPosition { poDesigned, poScreenCenter, poDesktopCenter };
    TPosition Position = TPosition::poDesigned;

    // Runs each time the window is shown by the program (not when the window
    // system restores it from minimised), before it is first drawn.
    std::function<void(QObject*)> OnShow;
    // Shows without blocking and brings the window to the front; a
    // minimised window stays minimised.
    void Show();

    // Labels that size themselves to their caption. A window that is never
    // shown need not be laid out, so they are sized once, at its first
    // showing, before it is first drawn.
    void SizeToCaptionsAtFirstShowing(std::initializer_list<QLabel*> labels);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
    std::vector<QPointer<QLabel>> captionSized_;
};

} // namespace platform
