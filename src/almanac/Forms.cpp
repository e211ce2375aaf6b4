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

// The layouts were made for MS Sans Serif at 8 points (11 pixels high), whose
// line fits the 13 pixels they give a caption. WenQuanYi Micro Hei at that
// size keeps its line to 13 pixels as well; Noto Sans CJK's line (about
// 1.45 em, 16 pixels) would have the next control cut off the bottoms of
// captions. Given in pixels, as the layouts are.
//
// Unhinted: the font carries no hints of its own, so hinting means FreeType's
// auto-hinter, which at this size moves strokes by a fraction of a pixel and
// costs more per character than shaping and drawing it together (a window
// such as the main one shows two hundred distinct characters). Advances and
// line heights are the same either way, so no layout changes.
QFont ProgramFont() {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
