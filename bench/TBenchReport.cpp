/*
 * Turns pairs of measured figures into report lines on standard output and, when BENCH_SUMMARY
 * names a file, into rows appended to it. The Ratio for timed runs reduces them to medians and
 * hands these to the other Ratio, which does the division, prints the verdict and adds the row.
 * The object keeps no state: the environment is read again at each call that needs it.
 */
#include "TBenchReport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace {

std::string Printed(const char* Format, double Value) {
    char Text[64];
    std::snprintf(Text, sizeof Text, Format, Value);
    return Text;
}

std::string RatioText(double Ratio) {
    return Printed("%.2fx", Ratio);
}

std::string WithinText(double Limit) {
    return "within " + Printed("%.3g", Limit) + "x";
}

void AddSummaryRow(std::string_view Row) {
    const char* Path = std::getenv("BENCH_SUMMARY");
    if (Path == nullptr || *Path == '\0')
        return;
    // Opened anew for each row in append mode, so rows already in the file stay.
    std::ofstream Summary(Path, std::ios::app);
    Summary << Row << '\n';
    if (!Summary)
        throw std::runtime_error(std::string("cannot write the summary file ") + Path);
}

} // namespace

TBenchReport::TBenchReport(const std::string& Title) {
    std::printf("\n== %s%s\n", Title.c_str(), Quick() ? " (short form)" : "");
    // Output to a pipe or file is buffered in full, so without the flush a long benchmark would
    // show nothing until much later.
    std::fflush(stdout);
}

bool TBenchReport::Quick() {
    const char* Value = std::getenv("BENCH_QUICK");
    return Value != nullptr && std::string_view(Value) == "1";
}

// Bytes are shown in MiB whatever their size; seconds take the unit that fits, so 0.0005 gives
// "500.00 us" and 0.25 gives "250.00 ms".
std::string TBenchReport::Format(TFigure Figure) {
    if (Figure.Unit == TUnit::Bytes)
        return Printed("%.1f MiB", Figure.Value / (1024.0 * 1024.0));
    if (Figure.Value < 1e-3)
        return Printed("%.2f us", Figure.Value * 1e6);
    if (Figure.Value < 1.0)
        return Printed("%.2f ms", Figure.Value * 1e3);
    return Printed("%.3f s", Figure.Value);
}

void TBenchReport::Note(const std::string& Text) const {
    std::printf("  %s\n", Text.c_str());
    std::fflush(stdout);
}

void TBenchReport::Ratio(const std::string& Benchmark, TFigure Ours, TFigure Baseline, double Limit,
                         const std::string& Target) const {
    const double Ratio = Ours.Value / Baseline.Value;
    // Compares the unrounded ratio: 1.104 against a limit of 1.1 prints as 1.10x and is still
    // missed.
    const bool Met = Ratio <= Limit;
    std::printf("  %s: ours %s, baseline %s, ratio %s (target: %s) %s\n", Benchmark.c_str(),
                Format(Ours).c_str(), Format(Baseline).c_str(), RatioText(Ratio).c_str(), Target.c_str(),
                Met ? "met" : "MISSED");
    std::fflush(stdout);
    AddSummaryRow(Benchmark + '\t' + Format(Ours) + '\t' + Format(Baseline) + '\t' + RatioText(Ratio) + '\t' +
                  Target + '\t' + (Met ? "met" : "missed"));
}

void TBenchReport::Ratio(const std::string& Benchmark, const TComparison& Times, double Limit) const {
    // Median throws when a side has no samples, before anything is printed. The summary row is
    // added in this call, so the best runs below reach standard output only.
    Ratio(Benchmark, {Times.Ours.Median(), TUnit::Seconds}, {Times.Baseline.Median(), TUnit::Seconds}, Limit,
          WithinText(Limit));
    std::printf("    medians of %zu and %zu runs; best runs: ours %s, baseline %s\n", Times.Ours.Count(),
                Times.Baseline.Count(), Format({Times.Ours.Best(), TUnit::Seconds}).c_str(),
                Format({Times.Baseline.Best(), TUnit::Seconds}).c_str());
    std::fflush(stdout);
}
