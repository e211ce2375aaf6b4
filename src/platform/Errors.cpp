#include "Errors.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>

namespace platform {

namespace {

QString ProgramPath() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the application object exists (the fatal box never comes that
    // early, but a title may be asked for).
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

// The program's texts break lines with LF CR; a CR shows badly in a message
// box, so only that pair is turned into a single LF for display.
QString ForDisplay(QString text) {
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    return text;
}

void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return;
    }
    QMessageBox box(icon, title, ForDisplay(text), QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

QString ApplicationTitleFor(const QString& programPath) {
    QString name = programPath.mid(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = int(name.indexOf(QLatin1Char('.')));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ApplicationTitle() {
    return ApplicationTitleFor(ProgramPath());
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorBox(const QString& message) {
    ShowBox(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message));
}

void ShowMessage(const QString& text) {
    ShowBox(QMessageBox::NoIcon, ApplicationTitle(), text);
}

void ShowFatalError(const QString& kind, const QString& message) {
    const QString module = QFileInfo(ProgramPath()).fileName();
    // No meaningful code address exists here; a fixed one keeps the text
    // stable.
    const QString text = QStringLiteral("Exception %1 in module %2 at %3.\n%4")
                             .arg(kind, module, QStringLiteral("00000000"), ErrorBoxText(message));
    ShowBox(QMessageBox::Critical, QStringLiteral("Application Error"), text);
}

} // namespace platform
