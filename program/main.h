#pragma once

#include "core/TProcess.h"
#include "core/TStringList.h"
#include "toolkit/TForm.h"
#include "toolkit/TMemo.h"
#include "toolkit/TSpeedButton.h"

#include <string>

// The main window: three buttons above a text area. The first shows the machine's IPv4 address
// text, the second the complete output of the network configuration command, the third ends
// the program.
class TForm1 : public TForm {
public:
    using TForm::TForm;

    [[nodiscard]] std::string ClassName() const override { return "TForm1"; }

    TMemo* Memo1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;

    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    // The address text of every output line that carries one, in output order.
    std::string GetIPAddrList();
    // Appends every output line to Memo1; returns an empty text.
    std::string GetIPAddrListComplete();

    // Runs the network configuration command and fills SL, empty on entry, with its output
    // lines. A failed run shows "Fehler" on the first button and raises nothing.
    void GetIfconfigOutput(TStringList& SL);

protected:
    [[nodiscard]] TBindings Bindings() const override;

private:
    static void SetUpIfconfig(TProcess& AProcess);
    static void RunIfconfig(TProcess& AProcess, TStringList& SL);
    void MarkFailedRun(TProcess& AProcess);
};

extern TForm1* Form1;
