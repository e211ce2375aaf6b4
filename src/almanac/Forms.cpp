#include "Forms.h"

#include "MAIN.h"
#include "UntMSG.h"
#include "UntQiAnalyz.h"
#include "UntYear.h"
#include "Untabout.h"
#include "UntcellQi.h"
#include "UntcellYun.h"
#include "platform/Application.h"

#include <QApplication>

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

// Nulling the global makes a repeated call harmless, since deleting null does nothing.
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

void SetUpApplication(QApplication* app) {
    platform::InstallSettingsWatcher(app);
    QApplication::setFont(ProgramFont());
}

// The layouts were made for MS Sans Serif at 8 points (11 pixels high), whose
// line fits the 13 pixels they give a caption. WenQuanYi Micro Hei at that
// size keeps its line to 13 pixels as well; Noto Sans CJK's line (about
// 1.45 em, 16 pixels) would have the next control cut off the bottoms of
// captions. Given in pixels, as the layouts are.
//
// Unhinted: hinting runs FreeType's hinter on every glyph, which costs more
// per character than shaping and drawing it together (the main window alone
// shows two hundred distinct characters).
// What it buys at this size is horizontal strokes snapped to whole pixels;
// unhinted they are a shade softer. Unhinted text also measures by the
// font's design on every desktop, whatever hinting the desktop asks for, so
// the captions fit the layouts everywhere as they do here.
QFont ProgramFont() {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
