// The analysis of the current cell: which window explains it, and filling
// that window from the doctrine tables.

#include "MAIN.h"
#include "platform/Edit.h"

#include "UntQiAnalyz.h"
#include "UntcellQi.h"
#include "UntcellYun.h"
#include "platform/Errors.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Each memo is written as soon as its field is read, so a later failure
// leaves the texts already read in place.
void Fill(QPlainTextEdit* memo, const platform::TADOQuery* query, const QString& field) {
    memo->setPlainText(query->FieldByName(field).AsString());
}

QString NotACellMessage() {
    const QString lineBreak = QStringLiteral("\n\r");
    return QStringLiteral("只有单击或双击有颜色的单元格才有\"当前单元格的分析\".") + lineBreak +
           QStringLiteral("即主运客运或客运2的初运二运三运四运终运,") + lineBreak +
           QStringLiteral("或者主气客气或分析的初气气二气三气四气五终气");
}

} // namespace

void TfrmMain::SpeedButton2Click(QObject*) {
    const QString K = CurrentRowKind;
    const QString F = CurrentFieldName;
    const QString V = CurrentCellText;

    if (IsYunCell(K, F)) {
        platform::SetEditText(frmcellYun->Edit1, K + "的" + F + ":" + V);
        ADOtemp->Open("select * from 五运胜复 where 五运 = :yun", {{":yun", V}});
        Fill(frmcellYun->Memo1, ADOtemp, "三气之纪");
        Fill(frmcellYun->Memo2, ADOtemp, "胜");
        Fill(frmcellYun->Memo3, ADOtemp, "复");
        Fill(frmcellYun->Memo4, ADOtemp, "郁发");
        frmcellYun->Show();
    } else if (IsQiCell(K, F) && (K == "主气" || K == "客气")) {
        platform::SetEditText(frmcellQi->Edit1, K + "的" + F + ":" + V);
        ADOtemp->Open("select * from 六气胜复 where 六气 = :qi", {{":qi", V}});
        Fill(frmcellQi->Memo1, ADOtemp, "淫胜");
        Fill(frmcellQi->Memo2, ADOtemp, "淫胜治则");
        Fill(frmcellQi->Memo3, ADOtemp, "复气");
        Fill(frmcellQi->Memo4, ADOtemp, "复气治则");
        frmcellQi->Show();
    } else if (IsQiCell(K, F) && K == "分析") {
        // The column comes first here: "<step>的分析:<text>". The memos depend
        // on the column and the shown year's branch only; F is one of the
        // six step fields (IsQiCell checked it) and is read by name.
        platform::SetEditText(frmQiAnalyz->Edit1, F + "的" + K + ":" + V);
        ADOtemp->Open("select * from qi where 属性 = '司天客主分析' and 年支 = :zhi",
                      {{":zhi", NianZhi}});
        Fill(frmQiAnalyz->Memo1, ADOtemp, F);
        ADOtemp->Open("select * from qi where 属性 = '在泉客主分析' and 年支 = :zhi",
                      {{":zhi", NianZhi}});
        Fill(frmQiAnalyz->Memo2, ADOtemp, F);
        // The host qi's treatment is the same every year.
        ADOtemp->Open("select * from qi where 属性 = '主气治则'", {});
        Fill(frmQiAnalyz->Memo3, ADOtemp, F);
        ADOtemp->Open("select * from qi where 属性 = '客气治则' and 年支 = :zhi",
                      {{":zhi", NianZhi}});
        Fill(frmQiAnalyz->Memo4, ADOtemp, F);
        ADOtemp->Open("select * from qi where 属性 = '运气合治' and 年支 = :zhi",
                      {{":zhi", NianZhi}});
        Fill(frmQiAnalyz->Memo5, ADOtemp, F);
        frmQiAnalyz->Show();
    } else {
        platform::ShowMessage(NotACellMessage());
    }
}
