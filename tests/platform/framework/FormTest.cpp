// A window built in code: the loading bracket, key preview, button clicks and the
// display of errors that escape an event handler.
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Timer.h"
#include "WindowManagerReport.h"

namespace {

using Log = std::vector<std::string>;

// A paint box that records whether its bounds were set while loading and when it
// was told that loading ended.
class TProbe : public TPaintBox {
public:
    // The log is borrowed, not owned: it must outlive each call of Loaded. In TProbeForm it is a
    // member of the form that owns the probes.
    TProbe(TComponent* owner, Log* log) : TPaintBox(owner), log_(log) {}
    void SetBounds(int l, int t, int w, int h) override {
        // The flag is read before the base call, so it shows the state in which the bounds arrive.
        // Each call adds one entry, so the length of the vector also counts the calls.
        setWhileLoading.push_back(IsLoading());
        TPaintBox::SetBounds(l, t, w, h);
    }
    std::vector<bool> setWhileLoading;
    int loadedCalls = 0;

protected:
    void Loaded() override {
        ++loadedCalls;
        // The entry is built from the component's name, so the name has to be set before loading
        // ends; the probe named gauge writes "gauge.Loaded".
        log_->push_back(Name().str() + ".Loaded");
        TPaintBox::Loaded();
    }

private:
    Log* log_;
};

class TProbeForm : public TForm {
public:
    // All properties, children and handlers are set between BeginLoading and EndLoading. By the
    // time the constructor returns, the Loaded calls and OnCreate have run, so whatever they use
    // must be in place before EndLoading.
    explicit TProbeForm(TComponent* owner) : TForm(owner) {
        BeginLoading();
        SetName("ProbeForm");
        SetCaption("Probe window");
        SetClientWidth(320);
        SetClientHeight(200);
        SetKeyPreview(true);
        // Passing the address of log is valid here because the members are constructed before the
        // constructor's body runs. The form owns the probe, so nothing deletes it by hand.
        gauge = new TProbe(this, &log);
        gauge->SetName("gauge");
        gauge->SetParent(this);
        gauge->SetBounds(10, 10, 100, 80);
        // The probes are created in the order gauge, scale, and the log is expected to show their
        // Loaded calls in that order, so swapping the blocks would break the first test.
        scale = new TProbe(this, &log);
        scale->SetName("scale");
        scale->SetParent(this);
        scale->SetBounds(120, 10, 40, 80);
        ok = new TButton(this);
        ok->SetName("ok");
        ok->SetParent(this);
        ok->SetBounds(200, 150, 75, 25);
        ok->SetCaption("OK");
        ok->OnClick = [this](TObject*) { log.push_back("ok.OnClick"); };
        clock = new TTimer(this);
        clock->SetName("clock");
        clock->SetInterval(60000);
        // The handler must be assigned before EndLoading, since OnCreate is due by the end of the
        // constructor. It asks both probes and the form, so one of them still loading is enough to
        // set the flag.
        OnCreate = [this](TObject*) {
            log.push_back("OnCreate");
            createdWhileLoading = gauge->IsLoading() || scale->IsLoading() || IsLoading();
        };
        EndLoading();
    }

    Log log;
    TProbe* gauge;
    TProbe* scale;
    TButton* ok;
    TTimer* clock;
    // Starts as true so that a handler that is not run at all fails the test too, not only one
    // that runs too early.
    bool createdWhileLoading = true;

protected:
    void Loaded() override {
        // Written before the base version runs, so anything that TForm::Loaded sets off is logged
        // after this entry.
        log.push_back("ProbeForm.Loaded");
        TForm::Loaded();
    }
};

// A vector holding the single value true proves two things at once: SetBounds ran exactly once for
// the probe, and it ran while loading. The log then fixes the order: children first, the form
// next, OnCreate last.
TEST(FormBuiltInCode, SetsPropertiesWhileLoadingThenLoadedOnceEachThenOnCreate) {
    TProbeForm form(nullptr);
    EXPECT_EQ(form.gauge->setWhileLoading, std::vector<bool>{true});
    EXPECT_EQ(form.scale->setWhileLoading, std::vector<bool>{true});
    EXPECT_EQ(form.gauge->loadedCalls, 1);
    EXPECT_EQ(form.scale->loadedCalls, 1);
    EXPECT_EQ(form.log, (Log{"gauge.Loaded", "scale.Loaded", "ProbeForm.Loaded", "OnCreate"}));
    EXPECT_FALSE(form.createdWhileLoading);
    // The button and the timer write nothing to the log on loading, so their state is asked for
    // directly.
    EXPECT_FALSE(form.ok->IsLoading());
    EXPECT_FALSE(form.clock->IsLoading());
    // Rect takes left, top, right, bottom, while SetBounds takes a width and a height: 10 + 100 =
    // 110 and 10 + 80 = 90.
    EXPECT_EQ(form.gauge->BoundsRect(), Rect(10, 10, 110, 90));
    EXPECT_EQ(form.ClientWidth(), 320);
    EXPECT_EQ(form.Widget()->windowTitle().toStdString(), "Probe window");
    EXPECT_EQ(form.FindComponent("scale"), form.scale);
}

// The window's global pointer, as the program's windows have them.
class TRefForm;
// Declared ahead of the class because the constructor's OnCreate handler compares it with this.
TRefForm* RefForm = nullptr;

class TRefForm : public TForm {
public:
    explicit TRefForm(TComponent* owner) : TForm(owner) {
        BeginLoading();
        SetCaption("Main");
        // A plain "RefForm = new TRefForm(...)" would assign the pointer only after the
        // constructor had returned, too late for a handler that runs within it. The flag is
        // therefore true only if the pointer is filled in before the event.
        OnCreate = [this](TObject*) { referenceSetInOnCreate = RefForm == this; };
        EndLoading();
    }
    bool referenceSetInOnCreate = false;
};

TEST(FormBuiltInCode, CreateFormSetsTheReferenceBeforeOnCreateAndMakesTheFirstFormMain) {
    // CreateForm takes the pointer variable itself and deduces the form's class from its type.
    Application->CreateForm(RefForm);
    ASSERT_NE(RefForm, nullptr);
    EXPECT_TRUE(RefForm->referenceSetInOnCreate);
    EXPECT_EQ(Application->MainForm(), RefForm);
    EXPECT_EQ(RefForm->Owner(), Application);
    // The second form goes into a local pointer, so RefForm still names the first one and can be
    // compared with MainForm.
    TRefForm* second = nullptr;
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), RefForm);
    // Application is shared by the tests, so the forms have to go before the next one starts;
    // otherwise the next form created would not be the first and would not become the main form.
    Application->DestroyForms();
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST(FormBuiltInCode, RunShowsTheMainFormUntilItClosesThenDestroysTheForms) {
    Application->CreateForm(RefForm);
    bool shownDuringRun = false;
    bool destroyed = false;
    RefForm->OnDestroy = [&](TObject*) { destroyed = true; };
    // A timer of zero length fires only when an event loop runs, so this code executes inside Run.
    // Closing the main form is what lets Run return; without it the test would hang.
    QTimer::singleShot(0, [&] {
        shownDuringRun = RefForm->Showing();
        RefForm->Close();
    });
    Application->Run();
    // The flag was taken inside the loop, because after Run the form is gone and RefForm can't be
    // asked any more.
    EXPECT_TRUE(shownDuringRun);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST(FormBuiltInCode, DestroyingTheFormTakesItsControlsAndComponentsWithIt) {
    // Created on the heap without an owner, so that the test decides the moment of destruction.
    auto* form = new TProbeForm(nullptr);
    form->Show();
    // A QPointer turns null when its QObject is destroyed, so it can be checked after the delete,
    // where a raw pointer would dangle.
    QPointer<QWidget> button = form->ok->Widget();
    QPointer<QWidget> window = form->Widget();
    delete form;
    EXPECT_TRUE(button.isNull());
    EXPECT_TRUE(window.isNull());
}

struct PreviewKeyCase {
    const char* name;
    bool preview;
    // Set to make the form's handler write 0 to the key, which is expected to keep the key from
    // the button.
    bool formSwallows;
    bool formChangesToF3;
    // The calls in order, each with the key code its handler received: 113 for F2, 114 for F3.
    Log expected;
};

class KeyPreview : public ::testing::TestWithParam<PreviewKeyCase> {};

// Both handlers are installed in every case, so only the preview flag and what the form does to
// the key differ between cases.
TEST_P(KeyPreview, FormSeesFunctionKeysBeforeTheFocusedControl) {
    const PreviewKeyCase& c = GetParam();
    TProbeForm form(nullptr);
    // Overrides the value true that the form's constructor has set.
    form.SetKeyPreview(c.preview);
    Log keys;
    form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        // Logged before the key is changed, so the form's entry shows the key as it came in. With
        // formChangesToF3 the form logs 113, sets the key to VK_F3, and the button logs 114.
        keys.push_back("form " + std::to_string(key));
        if (c.formSwallows) key = 0;
        if (c.formChangesToF3) key = VK_F3;
    };
    form.ok->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back("ok " + std::to_string(key)); };
    form.Show();
    // The key is sent to the button's widget, so the button needs the focus and the form learns of
    // the key only through the preview.
    form.ok->SetFocus();
    QTest::keyClick(form.ok->Widget(), Qt::Key_F2);
    EXPECT_EQ(keys, c.expected);
}

// The last argument turns the name field into the test's name; googletest wants such names unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPreview,
    ::testing::Values(PreviewKeyCase{"PreviewFirst", true, false, false, {"form 113", "ok 113"}},
                      PreviewKeyCase{"PreviewSwallows", true, true, false, {"form 113"}},
                      PreviewKeyCase{"PreviewChangesKey", true, false, true, {"form 113", "ok 114"}},
                      PreviewKeyCase{"NoPreview", false, false, false, {"ok 113"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormKeys, AFormWithoutFocusedControlGetsItsKeysOnce) {
    TForm form(nullptr);
    // With preview on, the form could get a key twice, once as the previewer and once as the
    // receiver; the log would show a doubled entry.
    form.SetKeyPreview(true);
    Log keys;
    form.OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) {
        keys.push_back(std::to_string(key) + (shift.Contains(ssShift) ? "+shift" : ""));
    };
    form.Show();
    // The modifier makes QTest press Shift before F9, hence two key-down entries, both with
    // ssShift set.
    QTest::keyClick(form.Widget(), Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(keys, (Log{"16+shift", "120+shift"}));  // the Shift key itself, then F9
}

TEST(FormKeys, ReturnClicksTheDefaultButtonAndEscapeTheCancelButton) {
    TProbeForm form(nullptr);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetCancel(true);
    cancel->OnClick = [&](TObject*) { form.log.push_back("cancel.OnClick"); };
    // A button that is neither default nor cancel; it has no handler and stands between the other
    // two only as a further candidate.
    auto* other = new TButton(&form);
    other->SetParent(&form);
    other->SetTop(40);
    form.ok->SetDefault(true);
    form.Show();
    // Drops the entries from loading, so that the log holds nothing but the clicks.
    form.log.clear();
    // The keys go to the form's own widget, not to a button, so it is the form that has to find
    // the right button.
    QTest::keyClick(form.Widget(), Qt::Key_Return);
    QTest::keyClick(form.Widget(), Qt::Key_Escape);
    EXPECT_EQ(form.log, (Log{"ok.OnClick", "cancel.OnClick"}));
}

TEST(ButtonClick, AMouseClickRunsOnClickOnce) {
    TProbeForm form(nullptr);
    form.Show();
    form.log.clear();
    QTest::mouseClick(form.ok->Widget(), Qt::LeftButton);
    EXPECT_EQ(form.log, Log{"ok.OnClick"});
}

TEST(ButtonClick, AnExceptionFromOnClickIsShownByTheApplicationNotPropagated) {
    TProbeForm form(nullptr);
    // Replaces the handler from the constructor, so nothing is written to the form's log on this
    // click.
    form.ok->OnClick = [](TObject*) { throw EConvertError("'4,x' is not a valid floating point value"); };
    form.Show();
    // The answer has to be queued before the click, as the box is shown and answered while the
    // click is being handled.
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
    QTest::mouseClick(form.ok->Widget(), Qt::LeftButton);
    // A fatal check, because back() on an empty list would be undefined.
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    const fw::ShownBox& box = fw::ShownBoxes().back();
    EXPECT_EQ(box.Kind, fw::BoxKind::MessageBox);
    EXPECT_EQ(box.Caption, Application->Title());
    // The thrown message has no full stop; the one expected here is added when the exception is
    // shown.
    EXPECT_EQ(box.Text, "'4,x' is not a valid floating point value.");
}

TEST(ButtonClick, AbortIsSilentAndOnExceptionReplacesTheBox) {
    TProbeForm form(nullptr);
    form.Show();
    // Abort throws an exception that means "stop quietly", so no answer is queued and no box may
    // appear.
    form.ok->OnClick = [](TObject*) { Abort(); };
    QTest::mouseClick(form.ok->Widget(), Qt::LeftButton);
    EXPECT_TRUE(fw::ShownBoxes().empty());

    std::vector<std::string> handled;
    // The handler receives an Exception even though the button throws a std::runtime_error, so
    // foreign exceptions must arrive converted. The sender is the control whose event failed,
    // hence "TButton", and the message comes without an added full stop.
    Application->OnException = [&](TObject* sender, Exception* e) {
        handled.push_back(sender->ClassName().str() + ": " + e->Message.str());
    };
    form.ok->OnClick = [](TObject*) { throw std::runtime_error("port 0x300 not answering"); };
    QTest::mouseClick(form.ok->Widget(), Qt::LeftButton);
    // Application outlives this test and the handler refers to the local vector, so it must be
    // taken off before the test returns.
    Application->OnException = nullptr;
    EXPECT_EQ(handled, std::vector<std::string>{"TButton: port 0x300 not answering"});
    EXPECT_TRUE(fw::ShownBoxes().empty());
}

TEST(ApplicationErrors, ShowExceptionEndsASentenceWithAFullStop) {
    struct Case {
        const char* message;
        // A letter or a digit at the end gets a full stop, and so does the single byte \xFC, which
        // lies outside ASCII. A full stop, a question mark or a closing bracket at the end adds
        // nothing, and an empty message stays empty.
        const char* shown;
    } cases[] = {{"Cannot read ini file", "Cannot read ini file."},
                 {"Disk full.", "Disk full."},
                 {"Are you sure?", "Are you sure?"},
                 {"Channel 10", "Channel 10."},
                 {"Ende erreicht \xFC", "Ende erreicht \xFC."},
                 {"(port 0x300)", "(port 0x300)"},
                 {"", ""}};
    for (const Case& c : cases) {
        // One answer for each turn, since each ShowException raises one box; back() is then the
        // box of this turn.
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
        Exception e{AnsiString(c.message)};
        Application->ShowException(&e);
        EXPECT_EQ(fw::ShownBoxes().back().Text, c.shown);
    }
}

}  // namespace

namespace {

TEST(FormFocus, EnterAndExitFollowTheKeyboardFocus) {
    TProbeForm form(nullptr);
    auto* second = new TButton(&form);
    second->SetName("second");
    second->SetParent(&form);
    second->SetTop(60);
    Log focus;
    form.ok->OnEnter = [&](TObject*) { focus.push_back("ok enter"); };
    form.ok->OnExit = [&](TObject*) { focus.push_back("ok exit"); };
    second->OnEnter = [&](TObject*) { focus.push_back("second enter"); };
    // Chosen before the window is shown, so the button gets the focus on showing, which gives the
    // first "ok enter".
    form.SetActiveControl(form.ok);
    form.Show();
    // The window system activates a window asynchronously, and without activation no control has
    // the keyboard focus. The check is fatal because the rest would be meaningless.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    EXPECT_TRUE(form.ok->Focused());
    EXPECT_EQ(form.ActiveControl(), form.ok);
    second->SetFocus();
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(form.ActiveControl(), second);
    // The order matters: the old control is left before the new one is entered.
    EXPECT_EQ(focus, (Log{"ok enter", "ok exit", "second enter"}));
    second->SetEnabled(false);
    EXPECT_THROW(second->SetFocus(), EInvalidOperation);
}

}  // namespace

namespace {

struct DecorationCase {
    const char* name;
    TFormBorderStyle border;
    TBorderIcons icons;
    TFormStyle style;
    // The bits in present must all be set, and none of those in absent may be.
    Qt::WindowFlags present;
    Qt::WindowFlags absent;
    bool fixedSize;
};

class WindowDecoration : public ::testing::TestWithParam<DecorationCase> {};

TEST_P(WindowDecoration, BorderStyleIconsAndStayOnTopBecomeWindowFlags) {
    const DecorationCase& c = GetParam();
    TForm form(nullptr);
    form.SetBorderStyle(c.border);
    form.SetBorderIcons(c.icons);
    form.SetFormStyle(c.style);
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    const Qt::WindowFlags flags = form.Widget()->windowFlags();
    // Compared with the whole mask, not with zero: Qt's window types share bits, so Qt::Tool
    // contains those of Qt::Dialog and a partial match would prove nothing.
    EXPECT_EQ(flags & c.present, c.present);
    EXPECT_EQ(flags & c.absent, Qt::WindowFlags());
    // A window can't be resized when its minimum and maximum sizes are equal.
    const bool fixed = form.Widget()->minimumSize() == form.Widget()->maximumSize();
    EXPECT_EQ(fixed, c.fixedSize);
    // QWidget::size leaves out the frame, so the client size is expected unchanged under each
    // border style.
    EXPECT_EQ(form.Widget()->size(), QSize(300, 200));
}

// The Dialog case asks for the minimise icon and still expects no such button: the border style
// outweighs the icons. MainWindow has the icon for minimising but not for maximising, so exactly
// one of these two buttons appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowDecoration,
    ::testing::Values(
        DecorationCase{"MainWindow", bsSingle, {biSystemMenu, biMinimize}, fsNormal,
                       Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
                       Qt::WindowMaximizeButtonHint | Qt::FramelessWindowHint, true},
        DecorationCase{"LiveScreen", bsNone, {biSystemMenu}, fsStayOnTop,
                       Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, Qt::WindowTitleHint, true},
        DecorationCase{"Dialog", bsDialog, {biSystemMenu, biMinimize, biMaximize}, fsNormal,
                       Qt::Dialog | Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, true},
        DecorationCase{"Sizeable", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, fsNormal,
                       Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint, Qt::WindowStaysOnTopHint, false},
        DecorationCase{"ToolWindowWithoutIcons", bsToolWindow, {}, fsNormal, Qt::Tool,
                       Qt::WindowCloseButtonHint, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Notes the window's change to minimised, however soon it is undone.
class MinimisedSeen : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast holds because the filter is installed on widgets only. The flag is set once and
        // not cleared, so a window that comes back at once has still been noticed.
        if (event->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized()) seen = true;
        // False lets the event go on to the window, which must handle it as usual.
        return false;
    }
    bool seen = false;
};

// Some window managers draw a minimise button on every frame. Minimised through it, a
// window whose frame has none (a dialog) comes straight back; a main window stays down.
TEST(WindowState, TheWindowSystemMinimisesOnlyFramesWithAMinimiseButton) {
    const struct {
        TFormBorderStyle border;
        bool staysDown;
    } cases[] = {{bsDialog, false}, {bsToolWindow, false}, {bsSingle, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.border);
        TForm form(nullptr);
        form.SetBorderStyle(c.border);
        form.SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
        form.Show();
        // Declared after the form and so destroyed before it; Qt drops a destroyed filter object
        // from the widget by itself.
        MinimisedSeen minimised;
        form.Widget()->installEventFilter(&minimised);
        ReportMinimisedByWindowManager(form.Widget());
        // The report travels through the window system, so the test waits up to two seconds for
        // it. Without this wait a window not yet minimised would pass for one that came back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return minimised.seen; }, 2000)) << "the report reached the window";
        // Leaves time for the window to be restored, and equally shows that a main window stays
        // down and isn't brought back a moment later.
        QTest::qWait(20);
        EXPECT_EQ(form.Widget()->isMinimized(), c.staysDown);
        EXPECT_EQ(form.WindowState(), c.staysDown ? wsMinimized : wsNormal);
        // Qt counts a minimised window as visible, so this holds for all three borders.
        EXPECT_TRUE(form.Widget()->isVisible());
    }
}

TEST(WindowPlacement, ScreenCentreOnTheFirstShow) {
    TForm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetPosition(poScreenCenter);
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    form.Show();
    // The expected place assumes a screen of 1280 by 1024: (1280 - 400) / 2 = 440 and (1024 - 300)
    // / 2 = 362.
    EXPECT_EQ(form.Left(), (1280 - 400) / 2);
    EXPECT_EQ(form.Top(), (1024 - 300) / 2);
    // The client area lies inside the frame a window manager puts round it.
    const QMargins frame = form.Widget()->windowHandle()->frameMargins();
    // Left and Top are those of the frame, so the client area starts further in by the frame's
    // margins. With no frame drawn the margins are zero and the origin is 440, 362.
    EXPECT_EQ(form.ClientOrigin(), Point(440 + frame.left(), 362 + frame.top()));
    EXPECT_EQ(form.ClientToScreen(Point(10, 20)), Point(450 + frame.left(), 382 + frame.top()));
}

// A window the program moves before its first show opens there, as it does on every
// later show; only a window left where its design put it is centred.
TEST(WindowPlacement, APlaceSetBeforeTheFirstShowHolds) {
    struct Case {
        const char* what;
        TFormBorderStyle border;
        // Tells whether the test sets Left and Top itself; if not, left and top hold the centred
        // place.
        bool moved;
        int left, top;
    };
    const Case cases[] = {
        {"a full-screen window moved to the set-up's place", bsNone, true, 12, 34},
        {"a framed window moved to the set-up's place", bsSingle, true, 100, 50},
        {"a window moved to the screen's corner", bsNone, true, 0, 0},
        {"a window left at its design place", bsSingle, false, (1280 - 400) / 2, (1024 - 300) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm form(nullptr);
        form.SetBorderStyle(c.border);
        form.SetPosition(poScreenCenter);
        form.SetClientWidth(400);
        form.SetClientHeight(300);
        // The move comes after poScreenCenter is set and before the first show. The case at 0, 0
        // makes sure that zero counts as a place like any other.
        if (c.moved) {
            form.SetLeft(c.left);
            form.SetTop(c.top);
        }
        // The second round shows the window again after Hide, so a place that held only once would
        // fail here.
        for (int show = 0; show < 2; ++show) {
            form.Show();
            EXPECT_EQ(form.Left(), c.left) << "show " << show;
            EXPECT_EQ(form.Top(), c.top) << "show " << show;
            form.Hide();
        }
    }
}

TEST(WindowLifeCycle, ReleaseDestroysTheWindowWhenTheEventLoopRunsAgain) {
    auto* form = new TProbeForm(nullptr);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    QPointer<QWidget> window = form->Widget();
    // The handler runs on a button that belongs to the form. Deleting the form right here would
    // destroy the button during its own click, which is why Release puts it off.
    form->ok->OnClick = [form](TObject*) { form->Release(); };
    form->Show();
    QTest::mouseClick(form->ok->Widget(), Qt::LeftButton);
    // The click has been handled completely and the form still exists; only the next run of the
    // event loop destroys it. The test must not delete the form itself.
    EXPECT_FALSE(destroyed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(window.isNull());
}

TEST(WindowLifeCycle, OnShowOnHideAndCloseActions) {
    TProbeForm form(nullptr);
    Log events;
    form.OnShow = [&](TObject*) { events.push_back("show"); };
    form.OnHide = [&](TObject*) { events.push_back("hide"); };
    TCloseAction action = caHide;
    // Reads action by reference at each close, so the test changes the outcome by assigning the
    // variable.
    form.OnClose = [&](TObject*, TCloseAction& a) { a = action; };
    form.Show();
    form.Close();
    EXPECT_FALSE(form.Visible());
    form.Show();
    action = caNone;
    form.Close();
    EXPECT_TRUE(form.Visible());
    // The action is set back to caHide below, which would hide the window if it were reached; that
    // the window stays visible shows that the query stopped the close first.
    form.OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
    action = caHide;
    form.Close();
    EXPECT_TRUE(form.Visible());
    // Only the first close hid the window, so there is one "hide" and no third "show".
    EXPECT_EQ(events, (Log{"show", "hide", "show"}));
}

}  // namespace
