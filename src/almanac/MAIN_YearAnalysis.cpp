// The whole-year analysis: what the database says about the shown year as a
// whole, gathered into the whole-year window.

#include "MAIN.h"
#include "UntYear.h"
#include "platform/Edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

// Each control is written as soon as its field is read, so a look-up that
// fails leaves the earlier ones filled; the window is shown only at the end.
void TfrmMain::SpeedButton1Click(QObject*) {
    ADOtemp->Open("select * from 甲子表 where 天干 = :gan and 地支 = :zhi",
                  {{":gan", NianGan}, {":zhi", NianZhi}});
    platform::SetEditText(frmYear->Edit4,
                          ADOtemp->FieldByName("运气同化或异化字样").AsString() + ":");
    platform::SetEditText(frmYear->Edit1, ADOtemp->FieldByName("运气同化或异化名称").AsString());
    platform::SetEditText(frmYear->Edit2, ADOtemp->FieldByName("运气同化或异化判断").AsString());
    frmYear->Memo1->setPlainText(ADOtemp->FieldByName("平气判断").AsString());
    frmYear->Memo10->setPlainText(ADOtemp->FieldByName("运气同治").AsString());
    frmYear->Memo11->setPlainText(ADOtemp->FieldByName("运气合治").AsString());
    YearIsPingQi = ADOtemp->FieldByName("是否平气").AsBoolean();

    // The handover day is the Major Cold day that opens the almanac year.
    QString dayGan;
    DayGan(YearStartDate, dayGan);

    ADOtemp->Open("select * from 天干合 where 年干 = :niangan and 日干 = :rigan",
                  {{":niangan", NianGan}, {":rigan", dayGan}});
    const bool ganDeFu = ADOtemp->RecordCount() >= 1;
    if (ganDeFu)
        platform::SetEditText(frmYear->Edit3, "交运日日干是" + dayGan + ",年干是" + NianGan + "," +
                                                  ADOtemp->FieldByName("判断").AsString() +
                                                  ",形成干德符,是平气之年.");
    else
        platform::SetEditText(frmYear->Edit3,
                              "交运日日干是" + dayGan + ",年干是" + NianGan + ",没有形成干德符.");

    // A balanced year reads its record of the three qi under the balanced
    // name; everything else about the movement keeps the stored name.
    QString lookupName = SuiYun;
    if (ganDeFu || YearIsPingQi) {
        lookupName.replace("太", "平");
        lookupName.replace("少", "平");
    }

    ADOtemp->Open("select * from 五运胜复 where 五运 = :yun", {{":yun", lookupName}});
    frmYear->Memo2->setPlainText(ADOtemp->FieldByName("三气之纪").AsString());

    ADOtemp->Open("select * from 五运胜复 where 五运 = :yun", {{":yun", SuiYun}});
    frmYear->Memo3->setPlainText(ADOtemp->FieldByName("胜").AsString());
    frmYear->Memo4->setPlainText(ADOtemp->FieldByName("复").AsString());
    frmYear->Memo5->setPlainText(ADOtemp->FieldByName("郁发").AsString());

    ADOtemp->Open("select * from 司天在泉 where 司天在泉 = :kind and 三阴三阳 = :qi",
                  {{":kind", QString("司天")}, {":qi", SiTian}});
    frmYear->Memo6->setPlainText(ADOtemp->FieldByName("淫胜").AsString());
    frmYear->Memo7->setPlainText(ADOtemp->FieldByName("治则").AsString());

    ADOtemp->Open("select * from 司天在泉 where 司天在泉 = :kind and 三阴三阳 = :qi",
                  {{":kind", QString("在泉")}, {":qi", ZaiQuan}});
    frmYear->Memo8->setPlainText(ADOtemp->FieldByName("淫胜").AsString());
    frmYear->Memo9->setPlainText(ADOtemp->FieldByName("治则").AsString());

    frmYear->Show();
}
