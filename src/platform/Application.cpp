#include "Application.h"

#include "DateFormats.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {

namespace {

// A filter on the application object sees the events of every object; only
// the notices sent to the application itself count, so one change re-reads
// the settings once, not once per window.
class SettingsWatcher : public QObject {
public:
    explicit SettingsWatcher(QCoreApplication* app) : QObject(app), app_(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == app_) {
            switch (event->type()) {
            case QEvent::LocaleChange:
            case QEvent::ApplicationFontChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::ThemeChange:
                FixDateFormats();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    QCoreApplication* app_;
};

} // namespace

void InstallSettingsWatcher(QCoreApplication* app) {
    if (!app)
        return;
    app->installEventFilter(new SettingsWatcher(app));
}

} // namespace platform
