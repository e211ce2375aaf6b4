#pragma once
// Medians and spreads of timed samples.

#include <string>
#include <vector>

namespace bench {

struct Summary {
    double median = 0;
    double p10 = 0;
    double p90 = 0;
    std::size_t count = 0;
};

Summary Summarise(std::vector<double> samples);
// "3.21 ms (p10 2.90, p90 3.80, n 655)" in the unit given.
std::string Describe(const Summary& s, const char* unit);

// Monotonic clock in milliseconds.
double NowMs();

} // namespace bench
