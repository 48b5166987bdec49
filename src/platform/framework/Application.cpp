// TApplication: window-system start, the main form, the event loop, message boxes
// and the display of errors.
#include "platform/framework/Application.h"

#include <clocale>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QLocale>

#include "platform/framework/BusyAnswers.h"
#include "platform/framework/Flush.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/ProgramStyle.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Screen.h"
#include "platform/framework/SessionBus.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/framework/WindowThreadPost.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/HeapPages.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SystemText.h"

namespace fw::detail {
int ShowMessageBox(const AnsiString& text, const AnsiString& caption, int flags);
}

namespace {

std::string ProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("dyno");
}

TApplication theApplication;

// The script of the system's locale (the formats the program uses stay its own).
void ReadSystemLocaleKind() {
    const QLocale system = QLocale::system();
    const QLocale::Language language = system.language();
    SysLocale.FarEast =
        language == QLocale::Chinese || language == QLocale::Japanese || language == QLocale::Korean;
    SysLocale.MiddleEast = system.textDirection() == Qt::RightToLeft;
}

// Qt ends the process (abort) when it can reach no window system: while the window
// system starts, that end is told in the program's words instead, with how to give
// the program a display, and the program ends with exit code 1. Qt's own warnings of
// the start are held back meanwhile, and passed on once it has succeeded.
class WindowSystemStart {
public:
    WindowSystemStart() { previous_ = qInstallMessageHandler(&Report); }
    ~WindowSystemStart() {
        qInstallMessageHandler(previous_);
        for (const auto& [type, message] : held_) Pass(type, message);
        held_.clear();
    }
    WindowSystemStart(const WindowSystemStart&) = delete;
    WindowSystemStart& operator=(const WindowSystemStart&) = delete;

private:
    static std::string NoWindowSystemText() {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && !platform.startsWith("xcb"))
            return "The window system \"" + platform.toStdString() + "\" that QT_QPA_PLATFORM names could not be started.";
        const QByteArray display = qgetenv("DISPLAY");
        const std::string text = display.isEmpty()
                                     ? "No X display was found: DISPLAY is not set."
                                     : "No X display was found: the display \"" + display.toStdString() +
                                           "\" that DISPLAY names cannot be reached (its X server is not running, or "
                                           "does not let this user in).";
        return text +
               "\nThe program shows its windows on an X display: start it in a desktop session, name a display "
               "(DISPLAY=:0), or start it on a virtual one (xvfb-run -a, as scripts/run.sh does where it finds no "
               "display).";
    }
    static void Report(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", NoWindowSystemText().c_str());
            std::_Exit(1);
        }
        held_.emplace_back(type, message);
    }
    static void Pass(QtMsgType type, const QString& message) {
        if (previous_ != nullptr) previous_(type, QMessageLogContext(), message);
        else std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline std::vector<std::pair<QtMsgType, QString>> held_;
};

}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {
    const std::string path = ProgramPath();
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    title_ = AnsiString(Utf8ToCp1252(name));  // shown only, never used as a name
}

TApplication::~TApplication() {
    // Normally Run has taken the windows and the window system down already. Here, at
    // the program's end, Qt's own globals may be gone: whatever is left goes with the
    // process instead of being torn down piece by piece.
    while (ComponentCount() > 0) RemoveComponent(Components(ComponentCount() - 1));
    (void)ownApp_.release();
}

void TApplication::Initialize() {
    char* none = nullptr;
    Initialize(argc_, &none);
}

void TApplication::Initialize(int& argc, char** argv) {
    kernel::PlaceHeapOnHugePages();
    if (!QCoreApplication::instance()) {
        args_.clear();
        args_.push_back(ProgramPath());
        for (int i = 1; i < argc && argv && argv[i]; ++i) args_.emplace_back(argv[i]);
        argv_.clear();
        for (std::string& a : args_) argv_.push_back(a.data());
        argv_.push_back(nullptr);
        argc_ = static_cast<int>(args_.size());
        // Pixels are pixels: the windows are laid out for 96 dpi, unscaled.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qunsetenv("QT_SCALE_FACTOR");
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
        // Pictures reach the X server over the connection, not through memory shared
        // with it: each window's picture would be a fresh shared block whose pages the
        // server faults in on its first read, and a repaint right after a window's first
        // picture waits until the server has read it all. The program's later drawing
        // sends small areas, which the connection carries cheaply.
        qputenv("QT_XCB_NO_MITSHM", "1");
        fw::detail::KeepToExistingSessionBus();
        WindowSystemStart start;
        ownApp_ = std::make_unique<QApplication>(argc_, argv_.data());
    }
    // Qt sets the user's locale; the program's number formatting stays C.
    std::setlocale(LC_NUMERIC, "C");
    ReadSystemLocaleKind();
    QApplication::setQuitOnLastWindowClosed(false);
    fw::detail::InstallProgramStyle();
    fw::detail::InstallApplicationFilter();
    fw::detail::PrepareWindowThreadWaker();
    // While the program waits (Sleep, busy waits, waits for the operator, a test loop
    // between samples) its drawing reaches the screen, and long work still answers the
    // window manager.
    fw::detail::WatchEventLoopIdle();
    kernel::SetWaitHook([] {
        FlushScreen();
        fw::AnswerWindowSystem();
    });
}

void TApplication::SetTitle(const AnsiString& value) {
    title_ = value;
    if (QCoreApplication::instance()) QCoreApplication::setApplicationName(fw::detail::QText(value));
}

AnsiString TApplication::ExeName() const { return fw::ProgramText(ProgramPath(), "The program's path"); }

void TApplication::FormCreated(TCustomForm* form) {
    if (!mainForm_) mainForm_ = form;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == mainForm_) mainForm_ = nullptr;
}

void TApplication::Run() {
    if (mainForm_ && !terminated_) {
        mainForm_->Show();
        while (!terminated_) {
            QEventLoop loop;
            runLoop_ = &loop;
            loop.exec();
            runLoop_ = nullptr;
        }
    }
    DestroyForms();
    ownApp_.reset();  // the window system Initialize started ends with the windows
}

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    FlushScreen();
}

void TApplication::HandleMessage() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    FlushScreen();
}

void TApplication::Terminate() {
    terminated_ = true;
    if (runLoop_) static_cast<QEventLoop*>(runLoop_)->quit();
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (void* loop = Screen->Forms(i)->modalLoop_) static_cast<QEventLoop*>(loop)->quit();
}

void TApplication::HandleException(TObject* Sender) {
    try {
        throw;
    } catch (const EAbort&) {
        // Abort() ends an operation without a message.
    } catch (const fw::EUnansweredBox&) {
        // Already reported as a test failure; there is nobody to show it to.
    } catch (Exception& e) {
        if (OnException) OnException(Sender, &e);
        else ShowException(&e);
    } catch (const std::exception& e) {
        Exception wrapped{AnsiString(e.what())};
        if (OnException) OnException(Sender, &wrapped);
        else ShowException(&wrapped);
    } catch (...) {
        Exception wrapped{AnsiString("Unknown error")};
        if (OnException) OnException(Sender, &wrapped);
        else ShowException(&wrapped);
    }
}

void TApplication::ShowException(Exception* E) {
    AnsiString message = E ? E->Message : AnsiString();
    // A message that ends in a letter or digit is a sentence: it gets its full stop.
    if (!message.IsEmpty()) {
        const auto last = static_cast<unsigned char>(message[message.Length()]);
        if (std::isdigit(last) || fw::cp1252::IsLetter(last)) message += ".";
    }
    MessageBox(message, Title(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags) {
    return fw::detail::ShowMessageBox(Text, Caption.IsEmpty() ? AnsiString("Error") : Caption, Flags);
}

void TApplication::DestroyForms() {
    // Each window hears OnDestroy while it and everything it owns is still whole.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* form = dynamic_cast<TCustomForm*>(Components(i)); form && !form->destroyed_)
            fw::detail::Guarded(form, [form] { form->DoDestroy(); });
    mainForm_ = nullptr;
    DestroyComponents();
}

void TApplication::SetShowHint(bool value) { showHint_ = value; }

bool TApplication::HelpContext(int Context) {
    if (!OnHelp) return false;
    bool callHelp = false;
    return OnHelp(HELP_CONTEXT, Context, callHelp);
}

THookId TApplication::HookMainWindow(TWindowHook Hook) {
    mainWindowHooks_.emplace_back(++lastHookId_, std::move(Hook));
    return lastHookId_;
}

void TApplication::UnhookMainWindow(THookId Id) {
    for (auto it = mainWindowHooks_.begin(); it != mainWindowHooks_.end(); ++it)
        if (it->first == Id) {
            mainWindowHooks_.erase(it);
            return;
        }
}

LRESULT TApplication::MainWindowPerform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage message{Msg, WParam, LParam, 0};
    // A hook may unhook itself or others: each is looked up as it is due.
    std::vector<THookId> ids;
    for (const auto& h : mainWindowHooks_) ids.push_back(h.first);
    for (THookId id : ids) {
        for (const auto& h : mainWindowHooks_) {
            if (h.first != id) continue;
            const TWindowHook hook = h.second;
            if (hook(message)) return message.Result;
            break;
        }
    }
    UINT broadcast = 0;
    if (Msg == WM_WININICHANGE) broadcast = CM_WININICHANGE;
    if (Msg == WM_SYSCOLORCHANGE) broadcast = CM_SYSCOLORCHANGE;
    if (broadcast) {
        std::vector<TCustomForm*> forms;
        for (int i = 0; i < Screen->FormCount(); ++i) forms.push_back(Screen->Forms(i));
        for (TCustomForm* form : forms) {
            bool still = false;  // a handler may have closed one of them
            for (int i = 0; i < Screen->FormCount() && !still; ++i) still = Screen->Forms(i) == form;
            if (!still) continue;
            TMessage each{broadcast, WParam, LParam, 0};
            form->Perform(each);
        }
    }
    return message.Result;
}
