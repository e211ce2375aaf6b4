/*
 * Replays one year's set-up on the database. The constructor opens the connection and prepares the
 * statements; SetUp binds and runs these same ones on each call, so the helpers reset a statement
 * once it has run. Within one write transaction, the days LookUp reads from calendar become date
 * texts, which Update stores in yun and qi by cell index. After the commit, ReadAll runs through
 * the summary and grid queries for the year's stem and branch. Prepare, Step and LookUp report
 * failure by throwing std::runtime_error.
 */
#include "Floor.h"

#include "MAIN_Statements.h"

#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

namespace {

// The step cells in the order the step calendar writes them.
const char* const UpdateTexts[11] = {
    "update yun set 初运 = :text where 属性 = '公历'",
    "update yun set 二运 = :text where 属性 = '公历'",
    "update yun set 三运 = :text where 属性 = '公历'",
    "update yun set 四运 = :text where 属性 = '公历'",
    "update yun set 终运 = :text where 属性 = '公历'",
    "update qi set 初气 = :text where 属性 = '公历'",
    "update qi set 气二 = :text where 属性 = '公历'",
    "update qi set 气三 = :text where 属性 = '公历'",
    "update qi set 气四 = :text where 属性 = '公历'",
    "update qi set 气五 = :text where 属性 = '公历'",
    "update qi set 终气 = :text where 属性 = '公历'",
};

const char* const YunGridText = statements::YunGrid;
const char* const QiGridText = statements::QiGrid;

// Days since 1970-01-01 of a civil date and back (Howard Hinnant's
// algorithms), for the offsets of the movement steps.
long DaysFromCivil(int y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last. 1970-01-01 becomes year 1969: era 4, year 369 of the era, day 306 of
    // that year and day 135080 of the era; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this
    // gives (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, a year too
    // far.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

std::string Plain(int y, int m, int d) {
    char text[32];
    std::snprintf(text, sizeof text, "%d-%d-%d", y, m, d);
    return text;
}

// The offset is added to the day count, so it carries over month and year ends: 2024, 3, 20 with
// offset 13 gives 2024-04-02.
std::string Padded(int y, int m, int d, int offset = 0) {
    int yy = 0, mm = 0, dd = 0;
    CivilFromDays(DaysFromCivil(y, m, d) + offset, yy, mm, dd);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", yy, mm, dd);
    return text;
}

// The year's stem and branch as UTF-8.
std::string Stem(int year) {
    static const char* const stems[10] = {"甲", "乙", "丙", "丁", "戊",
                                          "己", "庚", "辛", "壬", "癸"};
    // Year 4 has index 0, and the second modulo keeps earlier years from giving a negative index.
    // 2024 gives 2020 % 10 = 0, the first stem.
    return stems[((year - 4) % 10 + 10) % 10];
}

std::string Branch(int year) {
    static const char* const branches[12] = {"子", "丑", "寅", "卯", "辰", "巳",
                                             "午", "未", "申", "酉", "戌", "亥"};
    return branches[((year - 4) % 12 + 12) % 12];
}

} // namespace

Floor::Floor(const std::string& file) {
    const std::string uri = "file:" + file + "?mode=rw";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("floor: cannot open " + file);
    sqlite3_busy_timeout(db_, 5000);
    // IMMEDIATE takes the write lock at the start, so a competing writer is met here, within the
    // busy timeout, and not at the first update.
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
    zhong_ = Prepare("select zhongqiday from calendar where nian = :nian and jieqimonth = :month");
    jie_ = Prepare("select jieqiday from calendar where nian = :nian and jieqimonth = :month");
    for (int i = 0; i < 11; ++i)
        updates_[i] = Prepare(UpdateTexts[i]);
    suiYun_ = Prepare("select 岁运 from yun where 属性 = '客运' and 年干 = :gan");
    siTian_ = Prepare("select 气三, 终气 from qi where 属性 = '客气' and 年支 = :zhi");
    yunGrid_ = Prepare(YunGridText);
    qiGrid_ = Prepare(QiGridText);
}

Floor::~Floor() {
    for (sqlite3_stmt* s : {begin_, commit_, zhong_, jie_, suiYun_, siTian_, yunGrid_, qiGrid_})
        sqlite3_finalize(s);
    for (sqlite3_stmt* s : updates_)
        sqlite3_finalize(s);
    sqlite3_close_v2(db_);
}

sqlite3_stmt* Floor::Prepare(const char* text) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_) + " in " + text);
    return statement;
}

void Floor::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    // The reset comes before the check so that the statement can run again even after a failure;
    // sqlite3_errmsg still describes the failed step afterwards.
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_));
}

int Floor::LookUp(sqlite3_stmt* statement, int year, int month) {
    sqlite3_bind_int(statement, 1, year);
    sqlite3_bind_int(statement, 2, month);
    int day = 0;
    if (sqlite3_step(statement) == SQLITE_ROW)
        day = sqlite3_column_int(statement, 0);
    // Read to the end, as a client-side cursor does.
    while (sqlite3_step(statement) == SQLITE_ROW) {
    }
    sqlite3_reset(statement);
    // A missing row leaves 0 and a NULL reads as 0, so both end here.
    if (day <= 0)
        throw std::runtime_error("floor: no solar-term day for " + Plain(year, month, 0));
    return day;
}

void Floor::Update(int cell, const std::string& text) {
    sqlite3_stmt* statement = updates_[cell];
    sqlite3_bind_text(statement, 1, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    Step(statement);
}

void Floor::ReadAll(sqlite3_stmt* statement) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int i = 0; i < columns; ++i) {
            // Integers add their value and other types their length in bytes, so each column is
            // really fetched.
            if (sqlite3_column_type(statement, i) == SQLITE_INTEGER)
                sink_ = sink_ + sqlite3_column_int64(statement, i);
            else
                sink_ = sink_ + sqlite3_column_bytes(statement, i);
        }
    }
    sqlite3_reset(statement);
}

void Floor::SetUp(int Y) {
    const std::string gan = Stem(Y), zhi = Branch(Y);

    Step(begin_);
    const int start = LookUp(zhong_, Y, 1);
    // The spans in cells 4 and 10 end on this day, so setting up 2031 needs calendar's row for
    // 2032.
    const int next = LookUp(zhong_, Y + 1, 1);
    const std::string nextText = Padded(Y + 1, 1, next);
    Update(0, Padded(Y, 1, start));
    Update(1, Padded(Y, 3, LookUp(zhong_, Y, 3), 13));
    Update(2, Padded(Y, 6, LookUp(jie_, Y, 6), 10));
    Update(3, Padded(Y, 8, LookUp(zhong_, Y, 8), 7));
    Update(4, Padded(Y, 11, LookUp(jie_, Y, 11), 4) + "到" + nextText);
    // start holds this same day; reading it again keeps the look-ups at twelve.
    Update(5, Plain(Y, 1, LookUp(zhong_, Y, 1)));
    const int qiMonths[4] = {3, 5, 7, 9};
    for (int i = 0; i < 4; ++i)
        Update(6 + i, Plain(Y, qiMonths[i], LookUp(zhong_, Y, qiMonths[i])));
    Update(10, Plain(Y, 11, LookUp(zhong_, Y, 11)) + "到" + nextText);
    Step(commit_);

    sqlite3_bind_text(suiYun_, 1, gan.c_str(), int(gan.size()), SQLITE_TRANSIENT);
    ReadAll(suiYun_);
    sqlite3_bind_text(siTian_, 1, zhi.c_str(), int(zhi.size()), SQLITE_TRANSIENT);
    ReadAll(siTian_);
    sqlite3_bind_text(yunGrid_, 1, gan.c_str(), int(gan.size()), SQLITE_TRANSIENT);
    ReadAll(yunGrid_);
    sqlite3_bind_text(qiGrid_, 1, zhi.c_str(), int(zhi.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(qiGrid_, 2, zhi.c_str(), int(zhi.size()), SQLITE_TRANSIENT);
    ReadAll(qiGrid_);
}

} // namespace bench
