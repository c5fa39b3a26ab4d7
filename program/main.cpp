#include "program/main.h"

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

void TForm1::SpeedButton1Click(TObject* /*Sender*/) {}

void TForm1::SpeedButton2Click(TObject* /*Sender*/) {}

void TForm1::SpeedButton3Click(TObject* /*Sender*/) { Close(); }
