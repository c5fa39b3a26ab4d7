#pragma once

#include "TSamples.h"

#include <string>

enum class TUnit { Seconds, Bytes };

struct TFigure {
    double Value;
    TUnit Unit;
};

// What one benchmark program prints. Each ratio is printed with its target and, when the
// environment names a summary file (BENCH_SUMMARY), added to it as a row of tab-separated
// fields: benchmark, ours, baseline, ratio, target, met or missed. A missed target is reported,
// never turned into a failure: shared machines are noisy.
class TBenchReport {
public:
    // Prints the heading.
    explicit TBenchReport(const std::string& Title);

    // Whether the short form is asked for (BENCH_QUICK=1): small sizes, few repetitions.
    [[nodiscard]] static bool Quick();
    [[nodiscard]] static std::string Format(TFigure Figure);

    void Note(const std::string& Text) const;
    // Ours against Baseline: both figures, Ours / Baseline, and whether that is at most Limit.
    void Ratio(const std::string& Benchmark, TFigure Ours, TFigure Baseline, double Limit,
               const std::string& Target) const;
    // The same for two timed runs: their medians, with the best run and the run count beside them.
    void Ratio(const std::string& Benchmark, const TComparison& Times, double Limit) const;
};
