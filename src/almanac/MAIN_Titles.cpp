// The grids' column titles and the mark of the step that holds the moment.

#include "MAIN.h"

namespace {

const char16_t* const YunStepFields[5] = {u"初运", u"二运", u"三运", u"四运", u"终运"};
const char16_t* const QiStepFields[6] = {u"初气", u"气二", u"气三", u"气四", u"气五", u"终气"};

// The titles go on screen with the mark, which always follows: one header
// update per grid instead of two.
void ResetTitles(platform::TDBGrid* grid) {
    for (platform::TColumn* column : grid->Columns())
        column->Title = column->FieldName;
}

// Marks the column of the step whose half-open period [start k, start k+1)
// holds the moment; columns are found by field name, wherever they stand.
void MarkSteps(platform::TDBGrid* grid, const char16_t* const* fields, int stepCount,
               const TDateTime* starts, TDateTime moment) {
    for (int step = 0; step < stepCount; ++step) {
        if (starts[step] <= moment && moment < starts[step + 1]) {
            const QString field = QString::fromUtf16(fields[step]);
            if (platform::TColumn* column = grid->ColumnByField(field))
                column->Title = field + "(现在)";
        }
    }
    grid->RefreshTitles();
}

} // namespace

void TfrmMain::ResetColumnTitles() {
    ResetTitles(DBGrid1);
    ResetTitles(DBGrid2);
}

void TfrmMain::MarkCurrentSteps() {
    MarkSteps(DBGrid1, YunStepFields, 5, YunStepStarts, NowTime);
    MarkSteps(DBGrid2, QiStepFields, 6, QiStepStarts, NowTime);
}
