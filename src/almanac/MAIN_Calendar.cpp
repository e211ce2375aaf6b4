// The step calendar: the start days of the year's movement and qi steps,
// from the solar-term table, kept in the state and written into the
// Gregorian rows of both doctrine tables.

#include "MAIN.h"

#include "platform/DateFormats.h"

namespace {

using platform::TADOQuery;

// The day of the month on which a solar term falls; 0 when the table has
// no such row or the field is empty.
int SolarTermDay(TADOQuery* query, int year, int month, const QString& dayField) {
    query->Open(
        QString("select %1 from calendar where nian = :nian and jieqimonth = :month").arg(dayField),
        {{":nian", year}, {":month", month}});
    const int day = query->FieldByName(dayField).AsInteger();
    query->Close();
    query->SQL.clear();
    return day;
}

// Year, month and day without leading zeros, e.g. 2024-3-20.
QString PlainDateText(int year, int month, int day) {
    return QString("%1-%2-%3").arg(year).arg(month).arg(day);
}

// Sets one step cell of every Gregorian row of a doctrine table.
void UpdateGongliCell(TADOQuery* query, const QString& table, const QString& field,
                      const QString& text) {
    query->ExecSQL(QString("update %1 set %2 = :text where 属性 = '公历'").arg(table, field),
                   {{":text", text}});
    query->Close();
    query->SQL.clear();
}

} // namespace

void TfrmMain::UpdateGongliRows(int Y) {
    using platform::DateToStr;
    using platform::IncDay;
    using platform::StrToDate;
    const QString zhong = "zhongqiday";
    const QString jie = "jieqiday";

    // One day read and turned into a date; a missing day fails as a date
    // text with day 0.
    auto termText = [&](int year, int month, const QString& field) {
        return PlainDateText(year, month, SolarTermDay(ADOgongli, year, month, field));
    };
    auto lastCell = [](const QString& start) {
        return start + "到" + DateToStr(NextYearStartDate);
    };

    // The eleven cells change together or not at all: a set-up that fails
    // part-way leaves the Gregorian rows of the year shown before.
    ADOConnection1->BeginTrans();
    try {
        YearStartDate = StrToDate(termText(Y, 1, zhong));
        YunStepStarts[0] = YearStartDate;
        QiStepStarts[0] = YearStartDate;

        NextYearStartDate = StrToDate(termText(Y + 1, 1, zhong));
        YunStepStarts[5] = NextYearStartDate;
        QiStepStarts[6] = NextYearStartDate;

        UpdateGongliCell(ADOgongli, "yun", "初运", DateToStr(YearStartDate));

        YunStepStarts[1] = IncDay(StrToDate(termText(Y, 3, zhong)), 13);
        UpdateGongliCell(ADOgongli, "yun", "二运", DateToStr(YunStepStarts[1]));
        YunStepStarts[2] = IncDay(StrToDate(termText(Y, 6, jie)), 10);
        UpdateGongliCell(ADOgongli, "yun", "三运", DateToStr(YunStepStarts[2]));
        YunStepStarts[3] = IncDay(StrToDate(termText(Y, 8, zhong)), 7);
        UpdateGongliCell(ADOgongli, "yun", "四运", DateToStr(YunStepStarts[3]));
        YunStepStarts[4] = IncDay(StrToDate(termText(Y, 11, jie)), 4);
        UpdateGongliCell(ADOgongli, "yun", "终运", lastCell(DateToStr(YunStepStarts[4])));

        // The qi cells keep the plain text of the solar-term day.
        UpdateGongliCell(ADOgongli, "qi", "初气", termText(Y, 1, zhong));
        const struct {
            int month;
            const char16_t* field;
        } qiSteps[] = {{3, u"气二"}, {5, u"气三"}, {7, u"气四"}, {9, u"气五"}};
        for (int step = 1; step <= 4; ++step) {
            const QString text = termText(Y, qiSteps[step - 1].month, zhong);
            QiStepStarts[step] = StrToDate(text);
            UpdateGongliCell(ADOgongli, "qi", QString::fromUtf16(qiSteps[step - 1].field), text);
        }
        const QString lastQi = termText(Y, 11, zhong);
        QiStepStarts[5] = StrToDate(lastQi);
        UpdateGongliCell(ADOgongli, "qi", "终气", lastCell(lastQi));

        ADOConnection1->CommitTrans();
    } catch (...) {
        ADOConnection1->RollbackTrans();
        throw;
    }
}
