#pragma once
// Errors raised by the stand-in layer, the error box that reports a failing
// handler, the handler guard, the application title and message boxes.

#include <QString>
#include <exception>
#include <string>
#include <utility>

namespace platform {

class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

class EConvertError : public Exception {
    using Exception::Exception;
};
class EDatabaseError : public Exception {
    using Exception::Exception;
};
class EFOpenError : public Exception {
    using Exception::Exception;
};
// The data-access layer cannot be created at all; ends the start-up.
class EOleError : public Exception {
    using Exception::Exception;
};

// The application title from a program file path: the file name without its
// folder, cut at its first '.', every character after the first in lower case;
// the first is left as it is ("/x/My.Almanac.exe" gives "My", "ALMANAC.EXE"
// "Almanac", "orven" "orven").
QString ApplicationTitleFor(const QString& programPath);
// The title of this process (from its program file).
QString ApplicationTitle();

// The error box text: a full stop is added unless the message ends in a
// character at or below '.' in character order.
QString ErrorBoxText(const QString& message);

// The boxes below show the program's line break LF CR ("\n\r") as a single
// LF, since a CR shows badly; that pair is the only change, so a box's text()
// is the given text with each "\n\r" replaced by "\n".

// The modal error box: ErrorBoxText(message), application title, stop icon,
// one OK button.
void ShowErrorBox(const QString& message);
// A modal message box with one OK button and no icon, under the title.
void ShowMessage(const QString& text);
// The fatal box of a start-up that cannot go on: titled "Application Error",
// stop icon, one OK button, text
// "Exception <kind> in module <program file name> at 00000000.\n" followed by
// ErrorBoxText(message).
void ShowFatalError(const QString& kind, const QString& message);

// Runs a handler that the toolkit calls; any exception ends the handler and
// is shown in the error box, so none crosses a Qt frame.
template <class Handler> void Guard(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const Exception& e) {
        ShowErrorBox(e.Message());
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Unknown error"));
    }
}

} // namespace platform
