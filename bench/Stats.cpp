/*
 * Sorts timed samples, reads the median and the 10% and 90% points off the sorted list, and
 * formats them for the report.
 */
#include "Stats.h"

#include <algorithm>
#include <cstdio>
#include <time.h>

namespace bench {

namespace {

double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty())
        return 0;
    // A position between two samples is interpolated: for 10, 20, 30, 40 and q 0.1 it is 0.3,
    // which gives 13. The min below keeps high inside the list for one sample or q 1.
    const double at = q * double(sorted.size() - 1);
    const std::size_t low = std::size_t(at);
    const std::size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - double(low));
}

} // namespace

Summary Summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    Summary s;
    s.count = samples.size();
    s.median = Quantile(samples, 0.5);
    s.p10 = Quantile(samples, 0.1);
    s.p90 = Quantile(samples, 0.9);
    return s;
}

std::string Describe(const Summary& s, const char* unit) {
    char text[160];
    std::snprintf(text, sizeof text, "%8.3f %s (p10 %.3f, p90 %.3f, n %zu)", s.median, unit, s.p10,
                  s.p90, s.count);
    return text;
}

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace bench
