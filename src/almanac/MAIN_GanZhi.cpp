// Stems and branches of years and days.

#include "MAIN.h"

#include "platform/DateFormats.h"

#include <cmath>

namespace {

const char16_t* const GanNames[10] = {u"甲", u"乙", u"丙", u"丁", u"戊",
                                      u"己", u"庚", u"辛", u"壬", u"癸"};
const char16_t* const ZhiNames[12] = {u"子", u"丑", u"寅", u"卯", u"辰", u"巳",
                                      u"午", u"未", u"申", u"酉", u"戌", u"亥"};

// A day whose stem is 甲.
const char* const DayGanEpoch = "1901-1-6";

// Remainder in 0..divisor-1, also for negative counts, so that years and
// days before the reference count the cycle backwards.
int CycleIndex(long long count, int divisor) {
    const long long remainder = count % divisor;
    return static_cast<int>(remainder < 0 ? remainder + divisor : remainder);
}

} // namespace

void GanName(int index, QString& name) {
    if (index >= 0 && index < 10)
        name = QString::fromUtf16(GanNames[index]);
}

void ZhiName(int index, QString& name) {
    if (index >= 0 && index < 12)
        name = QString::fromUtf16(ZhiNames[index]);
}

void YearGanZhi(int year, QString& gan, QString& zhi) {
    // 1901 is a 辛 (7) 丑 (1) year.
    const long long d = static_cast<long long>(year) - 1901;
    QString workGan, workZhi;
    GanName(CycleIndex(d + 7, 10), workGan);
    ZhiName(CycleIndex(d + 1, 12), workZhi);
    gan = workGan;
    zhi = workZhi;
}

void DayGan(TDateTime day, QString& gan) {
    const TDateTime epoch = platform::StrToDate(DayGanEpoch);
    // Whole calendar days from the epoch, signed; the time of day is dropped.
    const long long n =
        static_cast<long long>(std::floor(day)) - static_cast<long long>(std::floor(epoch));
    GanName(CycleIndex(n, 10), gan);
}
