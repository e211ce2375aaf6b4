/*
 * Drives the real windows from code: StartProgram has to run first, because the other calls work
 * through the frmMain it creates, until StopProgram destroys it.
 */
#include "ProjectSetup.h"

#include "Forms.h"
#include "MAIN.h"
#include "Stats.h"

#include <QApplication>
#include <QDir>

namespace bench {

namespace {

constexpr int FirstListYear = 1901;

void RunEventLoopOnce() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

void StartProgram() {
    CreateForms();
    frmMain->show();
    RunEventLoopOnce();
}

void StopProgram() {
    DestroyForms();
}

void MoveProgramTo(const QString& dir) {
    frmMain->ADOConnection1->Close();
    QDir::setCurrent(dir);
    frmMain->ADOConnection1->Open();
}

double ProgramSetUp(int year, bool repaint) {
    // The year is chosen before the clock starts. Item 0 is 1901, so 1984 is item 83.
    frmMain->ComboBox1->SetItemIndex(year - FirstListYear);
    const double start = NowMs();
    frmMain->ComboBox1CloseUp(frmMain->ComboBox1);
    if (repaint)
        RunEventLoopOnce();
    const double elapsed = NowMs() - start;
    if (!repaint)
        RunEventLoopOnce();
    return elapsed;
}

} // namespace bench
