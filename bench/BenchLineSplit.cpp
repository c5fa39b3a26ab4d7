// Line split: TStringList loading ifconfig-like text from memory, against a lower bound that only
// finds the line ends with memchr and records where each line ends.
//
// Both are measured twice. Into a brand-new list (and a new vector) every byte lands on memory
// fresh from the system, and the page faults on it cost more than the scan; into a list that has
// loaded before (and a vector that has been filled before) the memory is already there.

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

// What any split must do at least: find each line end and record where its line ends. The text
// holds LF line ends only, so searching for LF alone finds the same lines the list does.
void FindLineEnds(std::string_view Text, std::vector<std::size_t>& Ends) {
    Ends.clear();
    const char* const Begin = Text.data();
    const char* const End = Begin + Text.size();
    for (const char* At = Begin; At != End; ++At) {
        At = static_cast<const char*>(std::memchr(At, '\n', static_cast<std::size_t>(End - At)));
        if (At == nullptr)
            break;
        Ends.push_back(static_cast<std::size_t>(At - Begin) + 1);
    }
}

double BaselineFresh(std::string_view Text) {
    auto Ends = std::make_unique<std::vector<std::size_t>>();
    const TStopwatch Watch;
    FindLineEnds(Text, *Ends);
    const double Seconds = Watch.Seconds();
    Sink = Ends->size();
    return Seconds;
}

double BaselineReused(std::string_view Text, std::vector<std::size_t>& Ends) {
    const TStopwatch Watch;
    FindLineEnds(Text, Ends);
    const double Seconds = Watch.Seconds();
    Sink = Ends.size();
    return Seconds;
}

// The stream is made before the clock starts: it copies the text, and that copy is not the list's.
double LoadFromStream(const std::string& Text, TStringList& List) {
    TStringStream Stream(Text);
    const TStopwatch Watch;
    List.LoadFromStream(Stream);
    const double Seconds = Watch.Seconds();
    Sink = List.Count();
    return Seconds;
}

double SetText(const std::string& Text, TStringList& List) {
    const TStopwatch Watch;
    List.SetText(Text);
    const double Seconds = Watch.Seconds();
    Sink = List.Count();
    return Seconds;
}

// A brand-new list each time; freeing it is not timed.
template <class TLoad> double IntoFreshList(const std::string& Text, TLoad Load) {
    auto List = std::make_unique<TStringList>();
    return Load(Text, *List);
}

} // namespace

int main() try {
    const bool Quick = TBenchReport::Quick();
    const std::size_t Bytes = (Quick ? std::size_t{4} : std::size_t{64}) << 20;
    const int Repetitions = Quick ? 3 : 15;
    const TBenchReport Report("Line split: TStringList against a memchr lower bound");

    const std::string Text = TIfconfigText::OfBytes(Bytes);
    std::vector<std::size_t> Ends;
    FindLineEnds(Text, Ends);
    TStringList Loaded;
    Loaded.SetText(Text);
    if (Loaded.Count() != Ends.size())
        throw std::runtime_error("the list and the lower bound disagree on the number of lines");
    Report.Note(TBenchReport::Format({static_cast<double>(Bytes), TUnit::Bytes}) + " of text, " +
                std::to_string(Ends.size()) + " lines");

    Report.Ratio("LoadFromStream, into a new list",
                 Compare(
                     Repetitions, [&] { return IntoFreshList(Text, &LoadFromStream); },
                     [&] { return BaselineFresh(Text); }),
                 1.5);
    Report.Ratio("LoadFromStream, into a list loaded before",
                 Compare(
                     Repetitions, [&] { return LoadFromStream(Text, Loaded); },
                     [&] { return BaselineReused(Text, Ends); }),
                 1.5);
    Report.Ratio(
        "SetText, into a new list",
        Compare(
            Repetitions, [&] { return IntoFreshList(Text, &SetText); }, [&] { return BaselineFresh(Text); }),
        1.5);
    Report.Ratio(
        "SetText, into a list loaded before",
        Compare(
            Repetitions, [&] { return SetText(Text, Loaded); }, [&] { return BaselineReused(Text, Ends); }),
        1.5);
    return 0;
} catch (const std::exception& Failure) {
    std::fprintf(stderr, "bench-line-split: %s\n", Failure.what());
    return 1;
}
