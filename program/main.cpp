#include "main.h"

#include "AddressEntry.h"

namespace {

// Fixed on purpose: nothing from outside decides which program runs.
constexpr const char* IfconfigCommand = "/sbin/ifconfig";
constexpr const char* FailureCaption = "Fehler";

} // namespace

TForm1* Form1 = nullptr;

TForm::TBindings TForm1::Bindings() const {
    static const TFieldBinding Fields[] = {
        Field("Memo1", &TForm1::Memo1),
        Field("SpeedButton1", &TForm1::SpeedButton1),
        Field("SpeedButton2", &TForm1::SpeedButton2),
        Field("SpeedButton3", &TForm1::SpeedButton3),
    };
    static const THandlerBinding Handlers[] = {
        Handler("SpeedButton1Click", &TForm1::SpeedButton1Click),
        Handler("SpeedButton2Click", &TForm1::SpeedButton2Click),
        Handler("SpeedButton3Click", &TForm1::SpeedButton3Click),
    };
    return {Fields, Handlers};
}

void TForm1::SpeedButton1Click(TObject* /*Sender*/) {
    Memo1->Clear();
    Memo1->Lines().Add(GetIPAddrList());
}

void TForm1::SpeedButton2Click(TObject* /*Sender*/) {
    Memo1->Clear();
    // The listing shows its lines itself; its result is always empty and is not shown.
    GetIPAddrListComplete();
}

void TForm1::SpeedButton3Click(TObject* /*Sender*/) {
    Close();
}

std::string TForm1::GetIPAddrList() {
    std::string Result;
    TStringList SL;
    GetIfconfigOutput(SL);
    // Every matching line counts: a machine with two interfaces shows both addresses, not only
    // the one that happens to come last (usually the loopback).
    for (std::size_t I = 0; I < SL.Count(); ++I)
        if (const auto Entry = IPAddrEntry(SL[I]))
            Result += *Entry;
    return Result;
}

std::string TForm1::GetIPAddrListComplete() {
    std::string Result;
    TStringList SL;
    TProcess AProcess;
    SetUpIfconfig(AProcess);
    try {
        RunIfconfig(AProcess, SL);
        for (std::size_t I = 0; I < SL.Count(); ++I)
            Memo1->Lines().Add(SL[I]);
    } catch (...) {
        MarkFailedRun(AProcess);
    }
    return Result;
}

void TForm1::GetIfconfigOutput(TStringList& SL) {
    TProcess AProcess;
    SetUpIfconfig(AProcess);
    try {
        RunIfconfig(AProcess, SL);
    } catch (...) {
        MarkFailedRun(AProcess);
    }
}

void TForm1::SetUpIfconfig(TProcess& AProcess) {
    AProcess.CommandLine = IfconfigCommand;
    AProcess.Options.Include(TProcessOption::poWaitOnExit);
    AProcess.Options.Include(TProcessOption::poUsePipes);
}

void TForm1::RunIfconfig(TProcess& AProcess, TStringList& SL) {
    AProcess.Execute();
    SL.LoadFromStream(AProcess.Output());
    AProcess.WaitOnExit();
}

// The caption is the only report of a failed run: no dialog, no log.
void TForm1::MarkFailedRun(TProcess& AProcess) {
    AProcess.WaitOnExit();
    SpeedButton1->SetCaption(FailureCaption);
}
