#include "Forms.h"

#include "MAIN.h"
#include "UntMSG.h"
#include "UntQiAnalyz.h"
#include "UntYear.h"
#include "Untabout.h"
#include "UntcellQi.h"
#include "UntcellYun.h"

void CreateForms() {
    ResetAlmanacState();
    frmMain = new TfrmMain;
    frmMSG = new TfrmMSG;
    frmYear = new TfrmYear;
    frmcellYun = new TfrmcellYun;
    frmcellQi = new TfrmcellQi;
    AboutBox = new TAboutBox;
    frmQiAnalyz = new TfrmQiAnalyz;
}

template <class Form> static void Destroy(Form*& form) {
    delete form;
    form = nullptr;
}

void DestroyForms() {
    Destroy(frmQiAnalyz);
    Destroy(AboutBox);
    Destroy(frmcellQi);
    Destroy(frmcellYun);
    Destroy(frmYear);
    Destroy(frmMSG);
    Destroy(frmMain);
}

QFont ProgramFont() {
    return QFont("MS Sans Serif", 8);
}
