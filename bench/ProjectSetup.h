#pragma once
// The program's own year set-up, through its real main window: the year
// list's close-up handler, as a user's pick runs it.

#include <QString>

namespace bench {

// Creates the program's windows in the current working directory as its
// start-up does and shows the main window (which sets up the current year).
void StartProgram();
void StopProgram();
// Makes the connection find ORVEN.mdb in another working directory, the way
// any reconnect does.
void MoveProgramTo(const QString& dir);
// One set-up of the year through the close-up handler; milliseconds. With
// repaint, the time includes the event loop's repaint of what changed;
// without, that repaint runs after the clock stops.
double ProgramSetUp(int year, bool repaint);

} // namespace bench
