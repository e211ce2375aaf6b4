#pragma once
// Application-wide hooks of the stand-in layer.

class QCoreApplication;

namespace platform {

// Re-runs FixDateFormats whenever the toolkit reports changed settings
// (locale, theme, font or palette).
void InstallSettingsWatcher(QCoreApplication* app);

} // namespace platform
