// The address viewer: one window that shows the machine's network addresses.

#include "main.h"
#include "toolkit/RunProgram.h"
#include "toolkit/TApplication.h"

namespace {

void Vesparin() {
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, &Vesparin);
}
