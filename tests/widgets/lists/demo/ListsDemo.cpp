// The list controls and the scrolling panel in one window: an owner-drawn list of
// test runs (a colour bar per run, wide texts scroll sideways), a check list box of
// bench channels whose states are kept in an ini file, a radio list of roller
// modes, a multiple-selection list whose runs can be dragged onto the check list, and
// a panel that scrolls the credits while it plays, a text list of notes (whole lines,
// tab stops, a scroll bar as wide as its widest note), speed buttons that follow the
// panel's actions, a switch to reading right to left, printing the runs to a PDF, and
// an analog clock.
//
//     widgets_lists_demo [settings file]
#include "platform/framework/Actions.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Printer.h"
#include "platform/kernel/IniFiles.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SystemText.h"
#include "widgets/CheckListBox.h"
#include "widgets/Clock.h"
#include "widgets/SecretPanel.h"
#include "widgets/SpeedButton.h"
#include "widgets/TextListBox.h"

namespace {

// SaveStates and LoadStates both open this path when their buttons are pressed. main replaces it
// at most once, before the form exists.
AnsiString gSettings = "/tmp/lists-demo.ini";

// DropRuns copies just the first five characters of an entry, enough for "Run 1" to "Run 9". An
// entry starting "Run 10" would arrive on the check list as "Run 1".
const char* const kRuns[] = {
    "Run 1  3rd gear  61.2 kW at 7250 1/min",
    "Run 2  4th gear  63.0 kW at 7400 1/min  (air 24.5 C, 1012 hPa, rel. humidity 40 %, corrected to DIN 70020)",
    "Run 3  4th gear  62.4 kW",
    "Run 4  5th gear  60.8 kW",
    "Run 5  coast down",
    "Run 6  brake test 40 km/h",
    "Run 7  brake test 80 km/h",
    "Run 8  5th gear  61.9 kW",
    "Run 9  warm up",
};

// The constructor builds the whole window, and the event handlers capture this and work through
// the member pointers. Every control, image list and action is created with the form as its owner,
// so the raw pointers are not deleted here. The panel's start and stop events, not the buttons,
// drive ShowPanelState.
class TListsDemo : public TForm {
public:
    // The order of the blocks matters: a handler that reaches another control needs that control's
    // pointer set before it first runs. panelState_ has to exist before ShowPanelState, and panel_
    // before BuildNotesAndActions. The whole setup stands between BeginLoading and EndLoading.
    explicit TListsDemo(TComponent* AOwner) : TForm(AOwner) {
        BeginLoading();
        SetName("ListsDemo");
        SetCaption("Lists and panel");
        SetPosition(poScreenCenter);
        SetClientWidth(700);
        SetClientHeight(640);

        label(12, 8, "Runs (owner drawn)");
        runsList_ = new TUxCustomListBoxPublic(this);
        runsList_->SetName("RunsList");
        runsList_->SetParent(this);
        runsList_->SetBounds(12, 28, 220, 160);
        runsList_->SetStyle(lbOwnerDrawFixed);
        runsList_->SetItemHeight(22);
        runsList_->SetAutoScroll(true);
        runsList_->SetMultiSelect(true);
        runsList_->SetDragMode(dmAutomatic);
        runsList_->SetOnDrawItem([this](TWinControl*, int index, TRect r, TOwnerDrawState state) {
            DrawRun(index, r, state);
        });
        // The 26 is the same text offset that DrawRun uses, and the 6 is a margin at the right. A
        // text 200 pixels wide gives 232. If DrawRun's offset changes, this must change with it,
        // or the end of a wide run can't be scrolled into view.
        runsList_->SetOnGetItemWidth([this](TWinControl*, int index, int& width) {
            width = 26 + runsList_->Canvas()->TextWidth(runsList_->Items()->Strings(index)) + 6;
        });
        for (const char* run : kRuns) runsList_->Items()->Add(run);

        label(250, 8, "Channels (check boxes)");
        channels_ = new TUxCheckListBox(this);
        channels_->SetName("Channels");
        channels_->SetParent(this);
        channels_->SetBounds(250, 28, 200, 160);
        channels_->SetAllowGrayed(true);
        for (const char* c : {"Roller speed", "Brake force", "Engine speed", "Lambda", "Oil temperature",
                              "Intake air"})
            channels_->Items()->Add(c);
        // Indexes start at 0, so 5 is "Intake air", the last of the six channels. It is disabled
        // before OnStateChange is assigned, while status_ is still null.
        channels_->SetItemEnabled(5, false);
        // Only the runs list is accepted as a source. DropRuns relies on this: it reads the
        // selection of runsList_ and never looks at what was dragged.
        channels_->OnDragOver = [this](TObject*, TObject* source, int, int, TDragState, bool& accept) {
            accept = source == runsList_;
        };
        channels_->OnDragDrop = [this](TObject*, TObject*, int x, int y) { DropRuns(x, y); };
        // status_ is created further down, so nothing between here and there may change a
        // channel's state in a way that raises this event. The number shown is the plain integer
        // value of the state's enumerator.
        channels_->OnStateChange = [this](TObject*, int index) {
            status_->SetCaption(Format("%s: state %d", channels_->Items()->Strings(index).c_str(),
                                       static_cast<int>(channels_->State(index))));
        };

        label(470, 8, "Roller mode (radio)");
        modes_ = new TUxCheckListBox(this);
        modes_->SetName("Modes");
        modes_->SetParent(this);
        modes_->SetBounds(470, 28, 210, 80);
        modes_->SetCheckKind(ckRadioButtons);
        for (const char* m : {"Constant speed", "Constant force", "Road simulation", "Coast down"})
            modes_->Items()->Add(m);

        label(470, 118, "Marks (check marks, 2 columns)");
        marks_ = new TUxCheckListBox(this);
        marks_->SetName("Marks");
        marks_->SetParent(this);
        marks_->SetBounds(470, 136, 210, 64);
        marks_->SetCheckKind(ckCheckMarks);
        marks_->SetColumns(2);
        for (const char* m : {"Print", "Save", "Mail", "Plot", "Zip", "Link"}) marks_->Items()->Add(m);
        marks_->SetChecked(1, true);

        auto* save = button(12, 200, "Save states", "SaveButton");
        save->OnClick = [this](TObject*) { SaveStates(); };
        auto* load = button(122, 200, "Load states", "LoadButton");
        load->OnClick = [this](TObject*) { LoadStates(); };
        auto* sort = button(232, 200, "Sort runs", "SortButton");
        sort->OnClick = [this](TObject*) { runsList_->SetSorted(!runsList_->Sorted()); };
        auto* del = button(342, 200, "Delete run", "DeleteButton");
        // Deletes the one run at ItemIndex even when several are selected. A negative index means
        // there is no current run, and the click does nothing.
        del->OnClick = [this](TObject*) {
            if (runsList_->ItemIndex() >= 0) runsList_->Items()->Delete(runsList_->ItemIndex());
        };

        status_ = label(12, 236, "");
        // label() makes every label 220 wide. The messages shown here, with a file path or a
        // channel name in them, need more room.
        status_->SetWidth(670);

        panel_ = new TSecretPanel(this);
        panel_->SetName("Credits");
        panel_->SetParent(this);
        panel_->SetBounds(12, 262, 500, 150);
        panel_->SetTextStyle(bvRaised);
        panel_->Font()->SetSize(12);
        panel_->Font()->SetStyle(TFontStyles{fsBold});
        for (const char* line : {"", "Roller bench", "", "Drive:  brake controller", "Rollers:  2 x 318 mm",
                                 "Power:  up to 260 kW", "", "Thanks for watching"})
            panel_->Lines()->Add(line);
        // The form owns this label but the panel is its parent, so it belongs to the panel's
        // children, which are hidden while the credits play and shown again when they stop.
        auto* inner = new TLabel(this);
        inner->SetParent(panel_);
        inner->SetBounds(20, 60, 300, 20);
        inner->SetCaption("Press Play to see the credits");
        auto* play = button(530, 262, "Play", "PlayButton");
        play->OnClick = [this](TObject*) { panel_->Play(); };
        auto* stop = button(530, 300, "Stop", "StopButton");
        stop->OnClick = [this](TObject*) { panel_->Stop(); };
        auto* sideways = button(530, 338, "Sideways", "SidewaysButton");
        sideways->OnClick = [this](TObject*) {
            panel_->SetScrollDirection(panel_->ScrollDirection() == sdVertical ? sdHorizontal : sdVertical);
        };
        auto* cycle = button(530, 376, "Cycled", "CycledButton");
        // The caption is refreshed by hand because the start and stop handlers below cover only
        // playing, not a change of the cycled setting.
        cycle->OnClick = [this](TObject*) { panel_->SetCycled(!panel_->Cycled()); ShowPanelState(); };
        // These two events also cover the credits running out by themselves, when no button was
        // pressed. Refreshing only in the button handlers would leave the old state on show.
        panel_->OnStartPlay = [this](TObject*) { ShowPanelState(); };
        panel_->OnStopPlay = [this](TObject*) { ShowPanelState(); };
        panelState_ = label(12, 420, "");
        panelState_->SetWidth(500);
        // The actions do not exist yet, so this call sets only the caption. BuildNotesAndActions
        // calls it again at its end to enable and disable them.
        ShowPanelState();
        BuildNotesAndActions();
        EndLoading();
    }

private:
    // Runs once, from the constructor, after the panel and its state label are made. The actions
    // call panel_, and the closing ShowPanelState writes to panelState_.
    void BuildNotesAndActions() {
        label(12, 446, "Notes (text list, whole lines)");
        notes_ = new TTextListBox(this);
        notes_->SetName("Notes");
        notes_->SetParent(this);
        // The width counts in quarters of the width of "0", so 24 puts a tab stop every six
        // digits.
        notes_->SetTabWidth(24);
        // With whole lines only, the height of 130 asked for next is an upper bound. The box takes
        // the frame plus as many full lines as fit.
        notes_->SetIntegralHeight(true);
        notes_->SetBounds(12, 466, 300, 130);
        for (const char* note : {"Run 1\t61.2 kW\tdry roller", "Run 2\t63.0 kW\tcorrected to DIN 70020, air 24.5 C",
                                 "Run 3\t62.4 kW", "Run 4\t60.8 kW\ttyre pressure checked before the run",
                                 "Run 5\tcoast down", "Run 6\tbrake test", "Run 7\tbrake test", "Run 8\t61.9 kW"})
            notes_->Items()->Add(note);

        // The panel's commands as actions, shown by speed buttons with their pictures.
        images_ = new TImageList(this);
        images_->SetWidth(16);
        images_->SetHeight(16);
        // The order of these two calls fixes the picture numbers: play becomes 0 and stop becomes
        // 1, the indexes passed to Action below. White is the mask colour and matches the
        // background that Picture fills in.
        images_->AddMasked(Picture(true).get(), clWhite);
        images_->AddMasked(Picture(false).get(), clWhite);
        // Must be set before the first call of Action, which attaches each new action to this
        // list.
        actions_ = new TActionList(this);
        actions_->SetImages(images_);
        playAction_ = Action("Play", "Scroll the credits", 0, [this] { panel_->Play(); });
        stopAction_ = Action("Stop", "Stop the credits", 1, [this] { panel_->Stop(); });
        rtlAction_ = Action("Right to left", "Read the lists right to left", -1, [this] { SwitchReading(); });
        label(330, 446, "Actions");
        int x = 330;
        // The buttons are laid from left to right with gaps of 6. Their left edges come out at
        // 330, 406 and 482, and the wider last one ends at 592.
        for (TAction* action : {playAction_, stopAction_, rtlAction_}) {
            auto* b = new TUxSpeedButton(this);
            b->SetParent(this);
            b->SetBounds(x, 466, action == rtlAction_ ? 110 : 70, 40);
            b->SetLayout(blGlyphLeft);
            if (action == rtlAction_) {
                // A group of its own lets the button stay down while reading is right to left.
                // Allowing all up is what lets the same button be released again, since there is
                // no other one in the group to press instead.
                b->SetGroupIndex(1);
                b->SetAllowAllUp(true);
            }
            b->SetAction(action);
            x += b->Width() + 6;
        }
        auto* print = button(330, 520, "Print runs", "PrintButton");
        print->OnClick = [this](TObject*) { PrintRuns(); };

        // The bench's clock: its face stays round on a screen whose pixels are not square.
        label(560, 520, "Clock");
        auto* clock = new TUxClock(this);
        clock->SetParent(this);
        clock->SetShowMode(scAnalog);
        clock->SetBounds(560, 540, 120, 90);
        ShowPanelState();
    }
    // A green triangle (play) or a red square (stop) on white.
    static std::unique_ptr<TBitmap> Picture(bool play) {
        auto b = std::make_unique<TBitmap>();
        b->SetSize(16, 16);
        b->Canvas()->Brush()->SetColor(clWhite);
        b->Canvas()->FillRect(Rect(0, 0, 16, 16));
        b->Canvas()->Brush()->SetColor(play ? clGreen : clRed);
        // The polygon is outlined with the pen and filled with the brush, so both get the colour.
        // Otherwise the triangle would have an edge in the pen's previous colour.
        b->Canvas()->Pen()->SetColor(play ? clGreen : clRed);
        if (play) b->Canvas()->Polygon({Point(4, 2), Point(13, 8), Point(4, 14)});
        else b->Canvas()->FillRect(Rect(3, 3, 13, 13));
        return b;
    }
    // The handler keeps its own copy of run, so a temporary lambda can be passed in. An image of
    // -1 means no picture, as for the reading switch.
    TAction* Action(const char* caption, const char* hint, int image, std::function<void()> run) {
        auto* a = new TAction(this);
        a->SetActionList(actions_);
        a->SetCaption(caption);
        a->SetHint(hint);
        a->SetImageIndex(image);
        a->OnExecute = [run](TObject*) { run(); };
        return a;
    }
    // The action's own check mark is the only record of the current direction: it is read,
    // inverted and stored back. The locale flag is global to the program and is set before the
    // controls get their new mode, so that both agree when a control lays itself out again.
    void SwitchReading() {
        const bool on = !rtlAction_->Checked();
        SysLocale.MiddleEast = on;
        rtlAction_->SetChecked(on);
        const TBiDiMode mode = on ? bdRightToLeft : bdLeftToRight;
        // The element type is spelled out because the pointers have different classes, from which
        // a braced list could not deduce a common one.
        for (TControl* c : std::initializer_list<TControl*>{runsList_, channels_, modes_, marks_, notes_, panel_})
            c->SetBiDiMode(mode);
        status_->SetCaption(on ? "Reading right to left" : "Reading left to right");
    }
    // Title and file name are set before BeginDoc, and drawing happens only between BeginDoc and
    // EndDoc. The list is painted 300 units down the page to leave room for the heading. Each
    // printing uses the same file name.
    void PrintRuns() {
        TPrinter* printer = Printer();
        printer->SetTitle("Runs");
        printer->SetOutputFileName("/tmp/lists-demo-runs.pdf");
        printer->BeginDoc();
        printer->Canvas()->Font()->SetSize(14);
        printer->Canvas()->TextOut(0, 0, "Runs of the day");
        runsList_->PaintTo(printer->Canvas(), 0, 300);
        printer->EndDoc();
        status_->SetCaption("Runs printed to /tmp/lists-demo-runs.pdf");
    }

    // A list box that shows its canvas to the demo's drawing.
    class TUxCustomListBoxPublic : public TUxCustomListBox {
    public:
        using TUxCustomListBox::TUxCustomListBox;
        using TOwnerDrawList::Canvas;
    };

    // Returns the label so that a caller can keep it or widen it, as is done for the status lines.
    // Plain headings ignore the result.
    TLabel* label(int x, int y, const char* text) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetBounds(x, y, 220, 18);
        l->SetCaption(text);
        return l;
    }
    TButton* button(int x, int y, const char* text, const char* name) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetBounds(x, y, 100, 28);
        b->SetCaption(text);
        return b;
    }
    // The list's brush and font colours on entry are those meant for this row. They fill the
    // background first, and are remembered and put back after the bar so that the text is drawn
    // with them too.
    void DrawRun(int index, const TRect& r, TOwnerDrawState) {
        TCanvas* c = runsList_->Canvas();
        c->FillRect(r);
        static const TColor bars[] = {clRed, clGreen, clBlue, clOlive, clPurple, clTeal, clMaroon, clNavy, clGray};
        const TColor text = c->Font()->Color();
        const TColor back = c->Brush()->Color();
        // The colour goes with the position, not the run: index 0 and index 9 are both red, and
        // sorting or deleting gives a run another colour.
        c->Brush()->SetColor(bars[index % 9]);
        // The bar is 18 wide. In a row 22 high it covers 14 pixels, with 4 free above and below,
        // and leaves 5 before the text at offset 26.
        c->FillRect(TRect(r.Left + 3, r.Top + 4, r.Left + 21, r.Bottom - 4));
        c->Brush()->SetColor(back);
        c->Font()->SetColor(text);
        c->TextOut(r.Left + 26, r.Top + 3, runsList_->Items()->Strings(index));
    }
    // Copies the selected runs and leaves the runs list as it was. Passing false to ItemAtPos also
    // admits a point below the last channel, so at can serve as a place to insert.
    void DropRuns(int x, int y) {
        int at = channels_->ItemAtPos(Point(x, y), false);
        int added = 0;
        for (int i = 0; i < runsList_->Items()->Count(); ++i) {
            if (!runsList_->Selected(i)) continue;
            const AnsiString run = runsList_->Items()->Strings(i);
            // SubString counts from 1, so "Run 2  4th gear" becomes "Run 2".
            channels_->Items()->Insert(at, run.SubString(1, 5));
            channels_->SetChecked(at, true);
            // Moving on keeps the runs in their order. Dropped at position 3, runs 2 and 4 land at
            // 3 and 4; without the step, run 4 would end up above run 2.
            ++at;
            ++added;
        }
        status_->SetCaption(Format("Dropped %d runs on the channels", added));
    }
    // Keeps the channels and the roller modes only; marks_ is not written. LoadStates has to read
    // back the same two boxes.
    void SaveStates() {
        TIniFile ini(gSettings);
        channels_->SaveStates(&ini);
        modes_->SaveStates(&ini);
        status_->SetCaption("States saved to " + gSettings);
    }
    void LoadStates() {
        TIniFile ini(gSettings);
        channels_->RestoreStates(&ini);
        modes_->RestoreStates(&ini);
        status_->SetCaption("States loaded from " + gSettings);
    }
    void ShowPanelState() {
        // The constructor calls this once before the actions are made. Testing playAction_ is
        // enough for both, because stopAction_ is assigned directly after it with no call in
        // between.
        if (playAction_) {
            playAction_->SetEnabled(!panel_->Active());
            stopAction_->SetEnabled(panel_->Active());
        }
        panelState_->SetCaption(Format("Panel %s, %s", panel_->Active() ? "playing" : "stopped",
                                       panel_->Cycled() ? "cycled" : "once"));
    }

    TUxCustomListBoxPublic* runsList_ = nullptr;
    TUxCheckListBox* channels_ = nullptr;
    TUxCheckListBox* modes_ = nullptr;
    TUxCheckListBox* marks_ = nullptr;
    TSecretPanel* panel_ = nullptr;
    TTextListBox* notes_ = nullptr;
    TImageList* images_ = nullptr;
    TActionList* actions_ = nullptr;
    // The three actions stay null until BuildNotesAndActions runs, and ShowPanelState depends on
    // that null to tell the early call apart.
    TAction* playAction_ = nullptr;
    TAction* stopAction_ = nullptr;
    TAction* rtlAction_ = nullptr;
    TLabel* status_ = nullptr;
    TLabel* panelState_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    // Only the first argument is used here. It is taken before CreateForm builds the window, so no
    // button can use the default path by mistake.
    if (argc > 1) gSettings = fw::ProgramText(argv[1], "The settings file");
    Application->Initialize(argc, argv);
    TListsDemo* demo = nullptr;
    Application->CreateForm(demo);
    Application->Run();
    return 0;
}
