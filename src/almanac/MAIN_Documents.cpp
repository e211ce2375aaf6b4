// The reference documents in the text window, and the about window.

#include "MAIN.h"
#include "UntMSG.h"
#include "Untabout.h"
#include "platform/TextFile.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

// Reads the document from the working directory and shows it from its
// beginning. A document that cannot be opened throws before anything
// changes, so an open text window keeps its text and is not raised.
void ShowDocument(const QString& fileName) {
    const QString text = platform::LoadTextFile(fileName);
    QPlainTextEdit* memo = frmMSG->Memo1;
    memo->setPlainText(text);
    memo->moveCursor(QTextCursor::Start);
    memo->verticalScrollBar()->setValue(0);
    memo->horizontalScrollBar()->setValue(0);
    frmMSG->Show();
}

} // namespace

void TfrmMain::Button1Click(QObject*) {
    ShowDocument(QStringLiteral("about.txt"));
}

void TfrmMain::Button2Click(QObject*) {
    ShowDocument(QStringLiteral("中医学的运气学说.txt"));
}

void TfrmMain::Button3Click(QObject*) {
    ShowDocument(QStringLiteral("黄帝内经-素问.txt"));
}

void TfrmMain::Button4Click(QObject*) {
    ShowDocument(QStringLiteral("黄帝内经-灵枢.txt"));
}

void TfrmMain::Button5Click(QObject*) {
    ShowDocument(QStringLiteral("运气学七篇.txt"));
}

void TfrmMain::Button7Click(QObject*) {
    ShowDocument(QStringLiteral("一些问题.txt"));
}

void TfrmMain::Button6Click(QObject*) {
    AboutBox->Show();
}
