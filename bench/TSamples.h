#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

// Wall-clock time from construction, on the steady clock.
class TStopwatch {
public:
    [[nodiscard]] double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start_).count();
    }

private:
    std::chrono::steady_clock::time_point Start_ = std::chrono::steady_clock::now();
};

// The figures of repeated runs of one thing. The median is what is compared: a shared machine
// makes single runs slow now and then, and the median does not follow them.
class TSamples {
public:
    void Add(double Value) { Values_.push_back(Value); }
    [[nodiscard]] std::size_t Count() const { return Values_.size(); }
    [[nodiscard]] double Median() const;
    [[nodiscard]] double Best() const;

private:
    std::vector<double> Values_;
};

struct TComparison {
    TSamples Ours;
    TSamples Baseline;
};

// Runs Ours and Baseline Repetitions times each, taking turns which goes first, so that a slow
// phase of the machine falls on both. Each returns the seconds of its timed part, so that what
// it prepares or frees outside that part is not counted.
template <class TOurs, class TBaseline>
TComparison Compare(int Repetitions, TOurs&& Ours, TBaseline&& Baseline) {
    TComparison Result;
    for (int I = 0; I < Repetitions; ++I) {
        if (I % 2 == 0) {
            Result.Ours.Add(Ours());
            Result.Baseline.Add(Baseline());
        } else {
            Result.Baseline.Add(Baseline());
            Result.Ours.Add(Ours());
        }
    }
    return Result;
}
