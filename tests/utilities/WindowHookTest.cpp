// Message hooks on a form: the order of the chain (last attached first), swallowing a
// message, an after-handler that changes the result, re-attaching at the end of the
// chain, handlers that throw, and the hooks letting go of a destroyed control.
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Panel.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"
#include "utilities/WindowHook.h"

namespace {

// The handlers and the panel react to this number alone, so the framework's own messages leave no
// entries in the log.
constexpr UINT kProbe = WM_USER + 77;

// A panel that records the messages its own procedure sees and answers 5.
class RecordingPanel : public TPanel {
public:
    // The log is held by reference and shared with the hooks' handlers, so that entries from both
    // sides stand in one list in the order they ran.
    explicit RecordingPanel(TComponent* owner, std::vector<std::string>& log) : TPanel(owner), log_(log) {}

protected:
    void WndProc(TMessage& m) override {
        // The probe is answered here and not passed on to TPanel, so the 5 is what the
        // after-handlers find in Result.
        if (m.Msg == kProbe) {
            log_.push_back("own");
            m.Result = 5;
            return;
        }
        TPanel::WndProc(m);
    }

private:
    std::vector<std::string>& log_;
};

class HooksOnAPanel : public ::testing::Test {
protected:
    // The form owns the panel and the hooks made by Hook, so the tests need not delete them. The
    // panel also needs the form as its parent, which is set apart from the owner.
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        panel = new RecordingPanel(form.get(), log);
        panel->SetParent(form.get());
    }
    // Makes a hook whose two handlers log under its name. With swallowBefore the before-handler
    // marks the probe as handled and answers 9 itself.
    TUxWindowHook* Hook(const std::string& name, bool swallowBefore = false) {
        auto* hook = new TUxWindowHook(form.get());
        hook->BeforeMessage = [this, name, swallowBefore](TMessage& m, bool& handled) {
            if (m.Msg != kProbe) return;
            log.push_back(name + ".before");
            if (swallowBefore) {
                handled = true;
                m.Result = 9;
            }
        };
        // The result goes into the entry as it stands at that moment: "b.after:5" shows that the
        // panel had already answered when b's after-handler ran.
        hook->AfterMessage = [this, name](TMessage& m, bool&) {
            if (m.Msg == kProbe) log.push_back(name + ".after:" + std::to_string(m.Result));
        };
        // This attaches the hook, so the order of the calls to Hook is the order of attaching. The
        // handlers are in place before the first message can reach them.
        hook->SetWinControl(panel);
        return hook;
    }
    // Clears the log first, so that messages caused by setting up do not count, and keeps the
    // value Perform returns for the test to check.
    std::vector<std::string> Send() {
        log.clear();
        result = panel->Perform(kProbe, 0, 0);
        return log;
    }
    std::unique_ptr<TForm> form;
    RecordingPanel* panel = nullptr;
    std::vector<std::string> log;
    LRESULT result = 0;
};

using Log = std::vector<std::string>;

TEST_F(HooksOnAPanel, TheHookAttachedLastSeesEachMessageFirst) {
    Hook("a");
    Hook("b");
    // The after-handlers run in the same order as the before-handlers, b and then a, and not in
    // reverse as nested calls would.
    EXPECT_EQ(Send(), (Log{"b.before", "a.before", "own", "b.after:5", "a.after:5"}));
    EXPECT_EQ(result, 5);
}

TEST_F(HooksOnAPanel, ASwallowedMessageReachesNoOneAfterTheSwallower) {
    Hook("a");
    Hook("b", true);
    EXPECT_EQ(Send(), (Log{"b.before"})) << "neither a, the panel nor any after-handler";
    EXPECT_EQ(result, 9) << "the handler's result";
}

TEST_F(HooksOnAPanel, AnAfterHandlerMayChangeTheResultAndStopTheChain) {
    Hook("a");
    TUxWindowHook* b = Hook("b");
    // Replaces the handler Hook had set. Setting handled here ends the round of after-handlers:
    // a's is missing from the log, and the caller gets 42 instead of the panel's 5.
    b->AfterMessage = [this](TMessage& m, bool& handled) {
        log.push_back("b.after");
        m.Result = 42;
        handled = true;
    };
    EXPECT_EQ(Send(), (Log{"b.before", "a.before", "own", "b.after"}));
    EXPECT_EQ(result, 42);
}

TEST_F(HooksOnAPanel, ReactivatingAHookMovesItToTheFrontOfTheChain) {
    TUxWindowHook* a = Hook("a");
    Hook("b");
    // While inactive, a is left out but keeps its control. Made active again it counts as attached
    // last and runs before b, although b was attached after it.
    a->SetActive(false);
    EXPECT_EQ(Send(), (Log{"b.before", "own", "b.after:5"}));
    a->SetActive(true);
    EXPECT_EQ(Send(), (Log{"a.before", "b.before", "own", "a.after:5", "b.after:5"}));
}

TEST_F(HooksOnAPanel, AThrowingHandlerIsReportedAndTheOthersStillRun) {
    Hook("a");
    TUxWindowHook* b = Hook("b");
    // The exception must not reach the caller of Perform. It ends b's before-handler alone: a, the
    // panel and even b's own after-handler still run.
    b->BeforeMessage = [](TMessage& m, bool&) {
        if (m.Msg == kProbe) throw Exception("hook failed");
    };
    AnsiString reported;
    // The handler writes to a local variable and Application outlives the test, so it is taken off
    // again below before that variable goes away.
    Application->OnException = [&](TObject*, Exception* e) { reported = e->Message; };
    EXPECT_EQ(Send(), (Log{"a.before", "own", "b.after:5", "a.after:5"}));
    Application->OnException = nullptr;
    EXPECT_EQ(reported, "hook failed");
}

TEST_F(HooksOnAPanel, LeavingHooksRestoreTheControlsOwnPath) {
    TUxWindowHook* a = Hook("a");
    TUxWindowHook* b = Hook("b");
    // Two ways out of the chain: b gives up its control and a is deleted. With both gone the
    // panel's procedure is reached directly.
    b->SetWinControl(nullptr);
    delete a;
    EXPECT_EQ(Send(), (Log{"own"}));
    EXPECT_TRUE(b->Active()) << "a hook without control stays active";
    b->SetWinControl(panel);
    EXPECT_EQ(Send(), (Log{"b.before", "own", "b.after:5"}));
}

TEST_F(HooksOnAPanel, DestroyingTheControlClearsEveryHooksControl) {
    TUxWindowHook* a = Hook("a");
    TUxWindowHook* b = Hook("b");
    // The hooks outlive the panel here, since the form owns them. A pointer left in them would
    // dangle, so both must read as null afterwards.
    delete panel;
    EXPECT_EQ(a->WinControl(), nullptr);
    EXPECT_EQ(b->WinControl(), nullptr);
    panel = new RecordingPanel(form.get(), log);
    panel->SetParent(form.get());
    // Only a is given the new panel, so b stays silent: losing a control does not tie a hook to
    // the next one.
    a->SetWinControl(panel);
    EXPECT_EQ(Send(), (Log{"a.before", "own", "a.after:5"}));
}

TEST(WindowHookStream, AHookOnItsOwnFormIsStoredAsAFlagAndHooksTheFormWhenRead) {
    TForm form(nullptr);
    auto* onForm = new TUxWindowHook(&form);
    onForm->SetWinControl(&form);
    TMemoryStream s;
    TWriter(&s).WriteProperties(onForm);
    // The complete stored form: the six letters of IsForm after their count, the value, and the
    // closing vaNull. The control is not named, and the hook's being active is not written either.
    const std::vector<unsigned char> flag = {6, 'I', 's', 'F', 'o', 'r', 'm', vaTrue, vaNull};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(s.Size()));
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(bytes, flag);

    // The flag says no more than that the form is hooked, so the reading hook has to find the form
    // itself; here it is the hook's owner.
    auto* read = new TUxWindowHook(&form);
    s.SetPosition(0);
    TReader(&s).ReadProperties(read);
    EXPECT_EQ(read->WinControl(), &form);

    // A hook on another control, or the same as its ancestor, stores nothing.
    auto* elsewhere = new TUxWindowHook(&form);
    elsewhere->SetWinControl(new TPanel(&form));
    TMemoryStream none;
    TWriter(&none).WriteProperties(elsewhere);
    // One byte is the closing vaNull by itself, so no property was written.
    EXPECT_EQ(none.Size(), 1);
    TMemoryStream inherited;
    TWriter writer(&inherited);
    // The ancestor is on the form as well, so the flag does not differ from it and is left out.
    writer.SetAncestor(onForm);
    writer.WriteProperties(read);
    EXPECT_EQ(inherited.Size(), 1);
}

}  // namespace
