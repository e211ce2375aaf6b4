// The step calendar: the start days of the year's movement and qi steps,
// from the solar-term table, kept in the state and written into the
// Gregorian rows of both doctrine tables.

#include "MAIN.h"

#include "platform/DateFormats.h"

#include <array>

namespace {

using platform::TADOQuery;

// One field of the solar-term table, with its look-up written out once.
struct TermField {
    explicit TermField(const QString& field)
        : name(field),
          statement(QString("select %1 from calendar where nian = :nian and jieqimonth = :month")
                        .arg(field)) {}
    QString name;
    QString statement;
};

// The day of the month on which a solar term falls; 0 when the table has
// no such row or the field is empty.
int SolarTermDay(TADOQuery* query, int year, int month, const TermField& dayField) {
    query->Open(dayField.statement, {{":nian", year}, {":month", month}});
    const int day = query->FieldByName(dayField.name).AsInteger();
    query->Close();
    query->SQL.clear();
    return day;
}

// Year, month and day without leading zeros, e.g. 2024-3-20.
QString PlainDateText(int year, int month, int day) {
    return QString::number(year) + u'-' + QString::number(month) + u'-' + QString::number(day);
}

// The update of one step cell of every Gregorian row of a doctrine table,
// in the order the cells are written.
enum GongliCell { Yun1, Yun2, Yun3, Yun4, Yun5, Qi1, Qi2, Qi3, Qi4, Qi5, Qi6, CellCount };

const QString& GongliUpdate(GongliCell cell) {
    static const std::array<QString, CellCount> statements = [] {
        const struct {
            const char* table;
            const char* field;
        } cells[CellCount] = {{"yun", "初运"}, {"yun", "二运"}, {"yun", "三运"}, {"yun", "四运"},
                              {"yun", "终运"}, {"qi", "初气"},  {"qi", "气二"},  {"qi", "气三"},
                              {"qi", "气四"},  {"qi", "气五"},  {"qi", "终气"}};
        std::array<QString, CellCount> texts;
        for (int i = 0; i < CellCount; ++i)
            texts[i] =
                QString("update %1 set %2 = :text where 属性 = '公历'")
                    .arg(QString::fromUtf8(cells[i].table), QString::fromUtf8(cells[i].field));
        return texts;
    }();
    return statements[size_t(cell)];
}

// Sets one step cell of every Gregorian row of a doctrine table.
void UpdateGongliCell(TADOQuery* query, GongliCell cell, const QString& text) {
    query->ExecSQL(GongliUpdate(cell), {{":text", text}});
    query->Close();
    query->SQL.clear();
}

} // namespace

void TfrmMain::UpdateGongliRows(int Y) {
    using platform::DateToStr;
    using platform::IncDay;
    using platform::StrToDate;
    static const TermField zhong(QStringLiteral("zhongqiday"));
    static const TermField jie(QStringLiteral("jieqiday"));

    // One day read and turned into a date; a missing day fails as a date
    // text with day 0.
    auto termText = [&](int year, int month, const TermField& field) {
        return PlainDateText(year, month, SolarTermDay(ADOgongli, year, month, field));
    };
    auto lastCell = [](const QString& start) {
        return start + u'到' + DateToStr(NextYearStartDate);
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

        UpdateGongliCell(ADOgongli, Yun1, DateToStr(YearStartDate));

        YunStepStarts[1] = IncDay(StrToDate(termText(Y, 3, zhong)), 13);
        UpdateGongliCell(ADOgongli, Yun2, DateToStr(YunStepStarts[1]));
        YunStepStarts[2] = IncDay(StrToDate(termText(Y, 6, jie)), 10);
        UpdateGongliCell(ADOgongli, Yun3, DateToStr(YunStepStarts[2]));
        YunStepStarts[3] = IncDay(StrToDate(termText(Y, 8, zhong)), 7);
        UpdateGongliCell(ADOgongli, Yun4, DateToStr(YunStepStarts[3]));
        YunStepStarts[4] = IncDay(StrToDate(termText(Y, 11, jie)), 4);
        UpdateGongliCell(ADOgongli, Yun5, lastCell(DateToStr(YunStepStarts[4])));

        // The qi cells keep the plain text of the solar-term day.
        UpdateGongliCell(ADOgongli, Qi1, termText(Y, 1, zhong));
        const struct {
            int month;
            GongliCell cell;
        } qiSteps[] = {{3, Qi2}, {5, Qi3}, {7, Qi4}, {9, Qi5}};
        for (int step = 1; step <= 4; ++step) {
            const QString text = termText(Y, qiSteps[step - 1].month, zhong);
            QiStepStarts[step] = StrToDate(text);
            UpdateGongliCell(ADOgongli, qiSteps[step - 1].cell, text);
        }
        const QString lastQi = termText(Y, 11, zhong);
        QiStepStarts[5] = StrToDate(lastQi);
        UpdateGongliCell(ADOgongli, Qi6, lastCell(lastQi));

        ADOConnection1->CommitTrans();
    } catch (...) {
        ADOConnection1->RollbackTrans();
        throw;
    }
}
