#pragma once
// The program's seven windows, created in their fixed order and alive until
// the end of the process.

#include <QFont>

// Creates frmMain, frmMSG, frmYear, frmcellYun, frmcellQi, AboutBox and
// frmQiAnalyz, in that order, all hidden. Throws EOleError when the
// data-access layer cannot be created (nothing is left created then).
void CreateForms();
// Destroys them, the main window last.
void DestroyForms();

// The font every window of the program uses: the application font, which
// the windows' layouts inherit (from the fonts-wqy-microhei package).
QFont ProgramFont();
