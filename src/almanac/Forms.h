#pragma once
// The program's seven windows, created in their fixed order and alive until
// the end of the process.

#include <QFont>

class QApplication;

// Creates frmMain, frmMSG, frmYear, frmcellYun, frmcellQi, AboutBox and
// frmQiAnalyz, in that order, all hidden. Throws EOleError when the
// data-access layer cannot be created (nothing is left created then).
void CreateForms();
// Destroys them, the main window last.
void DestroyForms();

// What the program's entry does to the application before the windows exist:
// it follows the system's notices of changed settings and takes ProgramFont()
// as the application font.
void SetUpApplication(QApplication* app);

// The font every window of the program uses: the application font, which
// the windows' layouts inherit (from the fonts-wqy-microhei package).
QFont ProgramFont();
