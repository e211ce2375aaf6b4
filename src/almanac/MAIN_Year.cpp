// Year selection and the year set-up.

#include "MAIN.h"
#include "MAIN_Statements.h"

#include "platform/DateFormats.h"

#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int FirstListYear = 1901;
// The set-up also reads the following January, so the calendar table must reach one year past
// this.
constexpr int LastListYear = 2031;

// The year summary, written into the memo in one go when the set-up ends,
// however it ends: laid out line by line, the memo costs more than the
// statements. The memo holds the lines added before a failure, as if each
// had been added at once.
class SummaryLines {
public:
    explicit SummaryLines(QPlainTextEdit* memo) : memo_(memo) {}
    ~SummaryLines() { Write(memo_, lines_.join(u'\n')); }
    SummaryLines(const SummaryLines&) = delete;
    SummaryLines& operator=(const SummaryLines&) = delete;
    void Add(const QString& line) { lines_ << line; }

private:
    // Replaces the memo's text in one edit, as setPlainText does (no undo
    // history, plain text), which the memo lays out when it next needs the
    // lines. The memo's cursor stands at the start; an edit there would
    // carry it along and make the memo report a cursor move (input method,
    // accessibility), each of which lays the line out at once. So the edit
    // begins behind the first character when that stays the same (its
    // format carries on), and otherwise the new text goes in behind the old
    // before the old is taken out.
    static void Write(QPlainTextEdit* memo, const QString& text) {
        QTextDocument* document = memo->document();
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        QTextCursor edit(document);
        edit.beginEditBlock();
        edit.movePosition(QTextCursor::End);
        const int oldEnd = edit.position();
        if (oldEnd > 0 && !text.isEmpty() && document->characterAt(0) == text.front()) {
            edit.setPosition(1);
            edit.setPosition(oldEnd, QTextCursor::KeepAnchor);
            edit.insertText(text.mid(1));
        } else {
            edit.insertText(text, QTextCharFormat());
            edit.setPosition(0);
            edit.setPosition(oldEnd, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
        edit.endEditBlock();
        document->setUndoRedoEnabled(undo);
        // The year's own line stays in view.
        const QTextCursor shown = memo->textCursor();
        if (shown.position() != 0 || shown.hasSelection() ||
            memo->verticalScrollBar()->value() != 0)
            memo->moveCursor(QTextCursor::Start);
    }

    QPlainTextEdit* memo_;
    QStringList lines_;
};

} // namespace

void TfrmMain::FormShow(QObject*) {
    ADOConnection1->Close();
    ADOConnection1->Open();

    move(x(), 0);
    move(0, y());

    // The edit field keeps its text: it shows the year set up below, or the
    // layout's text when the set-up cannot begin.
    QStringList years;
    for (int year = FirstListYear; year <= LastListYear; ++year)
        years << QString::number(year) + "年";
    ComboBox1->SetItems(years);

    NowTime = platform::Now();

    // The current almanac year begins on the Major Cold day of January.
    const int X = platform::YearOf(NowTime);
    ADOgongli->Open("select zhongqiday from calendar where nian = :nian and jieqimonth = :month",
                    {{":nian", X}, {":month", 1}});
    const int d = ADOgongli->FieldByName("zhongqiday").AsInteger();
    const TDateTime majorCold = platform::StrToDate(QString("%1-1-%2").arg(X).arg(d));
    // With Major Cold on 2024-1-20, a moment on 2024-1-10 still belongs to 2023, while the
    // midnight that opens the 20th already belongs to 2024.
    const int Y = NowTime < majorCold ? X - 1 : X;

    ComboBox1->SetText(QString::number(Y) + "年");
    ShowYear(Y);
}

// Works from the chosen list item, not the edit text: 1984年 loses its 年 and becomes 1984. With
// nothing chosen the text is empty and names no year.
void TfrmMain::ComboBox1CloseUp(QObject*) {
    const int index = ComboBox1->ItemIndex();
    QString text = index >= 0 ? ComboBox1->itemText(index) : QString();
    const int mark = text.indexOf("年");
    if (mark >= 0)
        text.remove(mark, 1);
    ShowYear(platform::StrToInt(text));
}

void TfrmMain::ShowYear(int Year) {
    NowTime = platform::Now();

    YearGanZhi(Year, NianGan, NianZhi);

    SummaryLines summary(memyear);
    summary.Add(QString::number(Year) + NianGan + NianZhi + "年");

    UpdateGongliRows(Year);

    ResetColumnTitles();
    MarkCurrentSteps();

    // Each grid is told once, of its grid statement's rows (or of the state
    // a failure leaves): not of the summary look-ups before the movement
    // grid's statement, nor of the closing before each statement.
    ADOQuery1->DisableControls();
    ADOQuery2->DisableControls();
    const auto enable = qScopeGuard([this] {
        ADOQuery1->EnableControls();
        ADOQuery2->EnableControls();
    });

    ADOQuery1->Open("select 岁运 from yun where 属性 = '客运' and 年干 = :gan",
                    {{":gan", NianGan}});
    SuiYun = ADOQuery1->FieldByName("岁运").AsString();
    summary.Add("岁运:" + SuiYun);

    ADOQuery1->Open("select 气三, 终气 from qi where 属性 = '客气' and 年支 = :zhi",
                    {{":zhi", NianZhi}});
    SiTian = ADOQuery1->FieldByName("气三").AsString();
    summary.Add("司天:" + SiTian);
    ZaiQuan = ADOQuery1->FieldByName("终气").AsString();
    summary.Add("在泉:" + ZaiQuan);

    ADOQuery1->Open(statements::YunGrid, {{":gan", NianGan}});
    ADOQuery2->Open(statements::QiGrid, {{":zhi1", NianZhi}, {":zhi2", NianZhi}});
}
