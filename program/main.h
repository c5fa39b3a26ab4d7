#pragma once

#include "platform/TForm.h"
#include "platform/TMemo.h"
#include "platform/TSpeedButton.h"
#include "platform/TStringList.h"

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

protected:
    [[nodiscard]] TBindings Bindings() const override;
};

extern TForm1* Form1;
