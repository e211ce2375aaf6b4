#pragma once
// A top-level window of the program. Showing it raises OnShow (guarded)
// before it is first drawn; closing it only hides it.

#include <QWidget>
#include <functional>

namespace platform {

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // Runs each time the window is shown by the program (not when the window
    // system restores it from minimised), before it is first drawn.
    std::function<void(QObject*)> OnShow;
    // Shows without blocking and brings the window to the front; a
    // minimised window stays minimised.
    void Show();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace platform
