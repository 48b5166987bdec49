#pragma once
// The application object: start-up, the windows, the event loop, message boxes
// and the display of errors that escape an event handler.
//
//     Application->Initialize();
//     Application->SetTitle("zidaradide");
//     Application->CreateForm(Form1);   // the first form becomes the main form
//     Application->Run();               // until the main form closes
//
// Exceptions thrown by an event handler that Qt called never travel through Qt's
// event loop: the framework catches them at the boundary and hands them to
// HandleException, which shows them in a message box (or calls OnException).
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/framework/Dialogs.h"
#include "platform/framework/Forms.h"

class QApplication;

namespace fw::detail {
struct ApplicationAccess;  // the test programs' own: each test starts with a running application
}

using TExceptionEvent = std::function<void(TObject* Sender, Exception* E)>;
// A help request: Command HELP_CONTEXT with the topic's number as Data. The handler
// shows the topic and answers true when it did; CallHelp is not used (there is no
// help viewer of the system to fall back to).
using THelpEvent = std::function<bool(WORD Command, int Data, bool& CallHelp)>;
inline constexpr WORD HELP_CONTEXT = 1;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Starts the window system when nothing has yet (no high-dpi scaling, C number
    // formatting afterwards) and makes the kernel's waits flush pending drawing. The
    // program passes its arguments; without them the program's path stands in.
    void Initialize();
    void Initialize(int& argc, char** argv);

    const AnsiString& Title() const { return title_; }
    void SetTitle(const AnsiString& value);
    // The full path of the running program; fw::ESystemText when the program's text
    // cannot hold it.
    AnsiString ExeName() const;

    // Makes a window owned by the application. Reference is set before the window's
    // constructor runs, so its OnCreate may already use it; the first form made here
    // becomes the main form. Arguments after the reference go to the window's
    // constructor after its owner.
    template <class F, class... Arguments>
    void CreateForm(F*& Reference, Arguments&&... arguments) {
        static_assert(std::is_base_of_v<TCustomForm, F>, "CreateForm makes forms");
        void* memory = ::operator new(sizeof(F));
        Reference = static_cast<F*>(memory);
        try {
            ::new (memory) F(this, std::forward<Arguments>(arguments)...);
        } catch (...) {
            Reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        FormCreated(Reference);
    }
    TCustomForm* MainForm() const { return mainForm_; }

    // Shows the main form and processes events until Terminate (closing the main form
    // terminates); then destroys the application's forms and ends the window system
    // that Initialize started.
    void Run();
    // Processes the events waiting now, then brings pending drawing to the screen.
    void ProcessMessages();
    // Waits for events and processes them.
    void HandleMessage();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Call from inside a catch block: EAbort is dropped silently, anything else goes to
    // OnException when assigned, else to ShowException.
    void HandleException(TObject* Sender);
    // Shows the error's message (with a closing full stop) in an error box titled with
    // the application title.
    void ShowException(Exception* E);
    TExceptionEvent OnException;

    // A message box (flags MB_OK, MB_YESNO, ... | MB_ICON...); returns IDOK, IDYES, ...
    int MessageBox(const AnsiString& Text, const AnsiString& Caption = AnsiString(),
                   int Flags = MB_OK);

    // Destroys every form the application owns (OnDestroy first), while the window
    // system still runs.
    void DestroyForms();

    // Asks for the help topic of that number (a dialog's Help button): OnHelp shows it.
    // False when nothing did (no handler, or the handler said so).
    bool HelpContext(int Context);
    THelpEvent OnHelp;

    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);

    // --- The application's main window (see platform/framework/Messages.h) ---
    // Hooks see its messages first, in the order hooked; the first that returns true
    // ends the message. It gets WM_WININICHANGE when the system's settings change,
    // WM_SYSCOLORCHANGE when its colours do, WM_ACTIVATEAPP when the program gains or
    // loses the focus and WM_SIZE (SIZE_MINIMIZED) when the main form is minimised.
    THookId HookMainWindow(TWindowHook Hook);
    void UnhookMainWindow(THookId Id);
    // Sends a message to the main window: the hooks, then the application's own
    // handling (WM_WININICHANGE and WM_SYSCOLORCHANGE go on to every form and its
    // controls as CM_WININICHANGE and CM_SYSCOLORCHANGE).
    LRESULT MainWindowPerform(UINT Msg, WPARAM WParam, LPARAM LParam);
    // Whether the format settings follow the system's when they change. The program
    // runs with one fixed locale (platform/runtime/FormatSettings.h), so a change
    // leaves them as they are either way; components read the switch.
    bool UpdateFormatSettings() const { return updateFormatSettings_; }
    void SetUpdateFormatSettings(bool value) { updateFormatSettings_ = value; }

private:
    friend struct fw::detail::ApplicationAccess;
    void FormCreated(TCustomForm* form);
    void Notification(TComponent* AComponent, TOperation Operation) override;

    AnsiString title_;
    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool showHint_ = true;
    bool updateFormatSettings_ = true;
    std::vector<std::pair<THookId, TWindowHook>> mainWindowHooks_;
    THookId lastHookId_ = 0;
    void* runLoop_ = nullptr;  // the QEventLoop of Run
    std::unique_ptr<QApplication> ownApp_;
    // The arguments the window system keeps for its whole life.
    std::vector<std::string> args_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

extern TApplication* const Application;
