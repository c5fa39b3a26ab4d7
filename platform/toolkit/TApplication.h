#pragma once

#include "core/TComponent.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/TApplicationIcon.h"
#include "toolkit/TForm.h"
#include "toolkit/TLayoutBinder.h"

#include <exception>
#include <memory>

// The one application object: it owns the forms, holds the main form and the application icon,
// and runs the event loop. While it exists, an exception that escapes an event handler is
// reported in its error dialog.
class TApplication final : public TComponent, public TFormOwner {
public:
    TApplication();
    ~TApplication() override;

    [[nodiscard]] std::string ClassName() const override { return "TApplication"; }

    // Finds and checks the icon group MAINICON, the icon of every window without one of its own;
    // without one there is no icon and nothing is said. The windows get it once the main form is
    // on the screen (TApplicationIcon).
    void Initialize();

    // Creates a form of class T owned by the application, stores it in Reference and reads its
    // layout. The first form created becomes the main form. When reading the layout fails the
    // half-built form is destroyed, Reference is emptied and the failure goes on to the caller.
    template <class T> void CreateForm(T*& Reference);

    // Shows the main form, hands the icon over once it is mapped, and runs the event loop until
    // Terminate.
    void Run();
    void Terminate() override { Terminated_ = true; }
    [[nodiscard]] bool Terminated() const { return Terminated_; }
    [[nodiscard]] TForm* MainForm() const { return MainForm_; }
    [[nodiscard]] bool IsMainForm(const TForm& Form) const override { return MainForm_ == &Form; }

    // Reports an exception that escaped an event handler in an error dialog; the user goes on or
    // ends the program.
    void HandleException(std::exception_ptr Escaped);
    // The process's exit status once Run has returned.
    [[nodiscard]] int ExitCode() const { return ExitCode_; }

    bool ShowMainForm = true;

private:
    TEscapedExceptionReport EarlierReport_;
    TForm* MainForm_ = nullptr;
    TApplicationIcon Icon_;
    bool Terminated_ = false;
    int ExitCode_ = 0;
};

// Created by RunProgram before the program's body runs.
extern TApplication* Application;

template <class T> void TApplication::CreateForm(T*& Reference) {
    auto Form = std::make_unique<T>(this);
    Reference = Form.get();
    try {
        TLayoutBinder(*Form).ReadResource();
        InsertComponent(std::move(Form));
    } catch (...) {
        Reference = nullptr;
        throw;
    }
    if (MainForm_ == nullptr)
        MainForm_ = Reference;
}
