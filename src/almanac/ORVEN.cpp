// The program entry: fixes the date text form, creates the application and
// its windows, and runs the message loop until the main window closes.

#include "Forms.h"
#include "MAIN.h"
#include "platform/DateFormats.h"
#include "platform/Errors.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before any window exists and before any date is read or written.
    platform::FixDateFormats();

    QApplication app(argc, argv);
    SetUpApplication(&app);

    try {
        CreateForms();
    } catch (const platform::EOleError& e) {
        platform::ShowFatalError("EOleError", e.Message());
        return 1;
    }

    frmMain->show();
    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
