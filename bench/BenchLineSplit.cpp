// Line split: TStringList loading ifconfig-like text from memory, against a lower bound that does
// the same work the plainest way: copies the text into a string, then finds the line ends with
// memchr and records where each line ends.
//
// Both are measured twice. Into a brand-new list (and a new string and vector) every byte lands on
// memory fresh from the system, and the page faults on it cost more than the scan; into a list
// that has loaded before (and a string and vector that have been filled before) the memory is
// already there. The page faults of each are printed beside the times.

#include "ProcessFigures.h"
#include "TBenchReport.h"
#include "TIfconfigText.h"
#include "TSamples.h"
#include "core/TStringList.h"
#include "core/TStringStream.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Keeps results alive, so that the compiler cannot drop the work that made them.
volatile std::size_t Sink;

// The plainest split: the text copied into Copy, each line end found and where its line ends
// recorded. The text holds LF line ends only, so searching for LF alone finds the same lines the
// list does.
void CopyAndFindLineEnds(std::string_view Text, std::string& Copy, std::vector<std::size_t>& Ends) {
    Copy.assign(Text);
    Ends.clear();
    const char* const Begin = Copy.data();
    const char* const End = Begin + Copy.size();
    for (const char* At = Begin; At != End; ++At) {
        At = static_cast<const char*>(std::memchr(At, '\n', static_cast<std::size_t>(End - At)));
        if (At == nullptr)
            break;
        Ends.push_back(static_cast<std::size_t>(At - Begin) + 1);
    }
}

// The page faults of the timed parts, for ours and for the bound.
struct TFaults {
    TSamples Ours;
    TSamples Baseline;
};

// Times Body and counts the page faults it causes into Faults.
template <class TBody> double Timed(TSamples& Faults, TBody Body) {
    const long Before = MinorPageFaults();
    const TStopwatch Watch;
    Body();
    const double Seconds = Watch.Seconds();
    Faults.Add(static_cast<double>(MinorPageFaults() - Before));
    return Seconds;
}

// A brand-new string and vector each time; freeing them is not timed.
double BaselineFresh(std::string_view Text, TSamples& Faults) {
    auto Copy = std::make_unique<std::string>();
    auto Ends = std::make_unique<std::vector<std::size_t>>();
    const double Seconds = Timed(Faults, [&] { CopyAndFindLineEnds(Text, *Copy, *Ends); });
    Sink = Ends->size();
    return Seconds;
}

double BaselineReused(std::string_view Text, std::string& Copy, std::vector<std::size_t>& Ends,
                      TSamples& Faults) {
    const double Seconds = Timed(Faults, [&] { CopyAndFindLineEnds(Text, Copy, Ends); });
    Sink = Ends.size();
    return Seconds;
}

// The stream is made before the clock starts: it copies the text, and that copy is not the list's.
double LoadFromStream(const std::string& Text, TStringList& List, TSamples& Faults) {
    TStringStream Stream(Text);
    const double Seconds = Timed(Faults, [&] { List.LoadFromStream(Stream); });
    Sink = List.Count();
    return Seconds;
}

double SetText(const std::string& Text, TStringList& List, TSamples& Faults) {
    const double Seconds = Timed(Faults, [&] { List.SetText(Text); });
    Sink = List.Count();
    return Seconds;
}

// A brand-new list each time; freeing it is not timed.
template <class TLoad> double IntoFreshList(const std::string& Text, TSamples& Faults, TLoad Load) {
    auto List = std::make_unique<TStringList>();
    return Load(Text, *List, Faults);
}

std::string FaultsText(const TFaults& Faults) {
    return "  page faults a run (medians): ours " + std::to_string(static_cast<long>(Faults.Ours.Median())) +
           ", baseline " + std::to_string(static_cast<long>(Faults.Baseline.Median()));
}

} // namespace

int main() try {
    const bool Quick = TBenchReport::Quick();
    const std::size_t Bytes = (Quick ? std::size_t{4} : std::size_t{64}) << 20;
    const int Repetitions = Quick ? 3 : 15;
    const TBenchReport Report("Line split: TStringList against a copy and a memchr scan");

    const std::string Text = TIfconfigText::OfBytes(Bytes);
    std::string Copy;
    std::vector<std::size_t> Ends;
    CopyAndFindLineEnds(Text, Copy, Ends);
    TStringList Loaded;
    Loaded.SetText(Text);
    if (Loaded.Count() != Ends.size())
        throw std::runtime_error("the list and the lower bound disagree on the number of lines");
    Report.Note(TBenchReport::Format({static_cast<double>(Bytes), TUnit::Bytes}) + " of text, " +
                std::to_string(Ends.size()) + " lines");

    const auto Run = [&](const std::string& Benchmark, auto Ours, auto Baseline) {
        TFaults Faults;
        Report.Ratio(
            Benchmark,
            Compare(
                Repetitions, [&] { return Ours(Faults.Ours); }, [&] { return Baseline(Faults.Baseline); }),
            1.5);
        Report.Note(FaultsText(Faults));
    };
    const auto Fresh = [&](TSamples& Faults) { return BaselineFresh(Text, Faults); };
    const auto Reused = [&](TSamples& Faults) { return BaselineReused(Text, Copy, Ends, Faults); };
    Run(
        "LoadFromStream, into a new list",
        [&](TSamples& Faults) { return IntoFreshList(Text, Faults, &LoadFromStream); }, Fresh);
    Run(
        "LoadFromStream, into a list loaded before",
        [&](TSamples& Faults) { return LoadFromStream(Text, Loaded, Faults); }, Reused);
    Run(
        "SetText, into a new list", [&](TSamples& Faults) { return IntoFreshList(Text, Faults, &SetText); },
        Fresh);
    Run(
        "SetText, into a list loaded before", [&](TSamples& Faults) { return SetText(Text, Loaded, Faults); },
        Reused);
    return 0;
} catch (const std::exception& Failure) {
    std::fprintf(stderr, "bench-line-split: %s\n", Failure.what());
    return 1;
}
