// SPDX-License-Identifier: MIT
#pragma once
// A figure taken once per iteration, given as the median of its takes and their maximum: a
// disk or a display that stalls for one take moves the mean, not the median.
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

inline double Median(std::vector<double> takes) {
    std::sort(takes.begin(), takes.end());
    const std::size_t n = takes.size();
    if (n == 0)
        return 0;
    return n % 2 ? takes[n / 2] : (takes[n / 2 - 1] + takes[n / 2]) / 2;
}

// name = the median, name_max = the largest take.
inline void ReportTakes(benchmark::State &state, const std::string &name,
                        const std::vector<double> &takes) {
    state.counters[name] = Median(takes);
    state.counters[name + "_max"] =
        takes.empty() ? 0 : *std::max_element(takes.begin(), takes.end());
}
