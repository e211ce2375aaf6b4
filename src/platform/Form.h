#pragma once
// A top-level window of the program. Showing it raises OnShow (guarded)
// before it is first drawn; closing it only hides it. A window may build its
// controls when they are first needed rather than when it is created, and
// hand them out as TControl references that build them on first use.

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

    // Builds the controls now, if the window defers them and has not built
    // them yet.
    void EnsureBuilt();

    void setVisible(bool visible) override;

protected:
    // A window that is never shown need not pay for its controls: `build`
    // runs once, at the first showing or at the first use of a TControl of
    // the window, whichever comes first.
    void BuildWhenFirstNeeded(std::function<void()> build);

    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> build_;
    bool placed_ = false;
    std::vector<QPointer<QLabel>> captionSized_;
};

// A control of a window that builds its controls when first needed: reaching
// the control builds them. `slot` is where the build stores the control.
template <class Widget> class TControl {
public:
    TControl(TForm* form, Widget* const* slot) : form_(form), slot_(slot) {}

    Widget* get() const {
        form_->EnsureBuilt();
        return *slot_;
    }
    operator Widget*() const { return get(); }
    Widget* operator->() const { return get(); }

private:
    TForm* form_;
    Widget* const* slot_;
};

} // namespace platform
