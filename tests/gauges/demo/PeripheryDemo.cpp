// The widget family's further buttons and system components in one window: the
// hyperlink, shadow, demo, shaped and animated buttons (each click is logged), the
// lock keys as the desktop shows them, a tray icon with a menu, a file copy and a
// folder scan of the working folder with progress and cancel, and run-once: a
// second copy of the demo shows a message and ends.
#include <string>

#include "gauges/GvAniButton.h"
#include "gauges/GvCopyFile.h"
#include "gauges/GvDemoButton.h"
#include "gauges/GvDirScan.h"
#include "gauges/GvHyperButton.h"
#include "gauges/GvKeyStatus.h"
#include "gauges/GvRunOnce.h"
#include "gauges/GvShadowButton.h"
#include "gauges/GvShapeBtn.h"
#include "gauges/GvTrayIcon.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "platform/framework/LockKeys.h"
#include "platform/framework/Memo.h"
#include "platform/framework/Menus.h"
#include "platform/kernel/Clock.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"

#include <QImage>

namespace {

// Goes through std::to_string with a long long, so byte totals beyond 32 bits keep their digits.
AnsiString Num(long long n) { return AnsiString(std::to_string(n).c_str()); }

// The demo's only window. Its constructor builds all the parts, and from then on everything
// happens in their event handlers, which write to the shared log, the progress label or the key
// label. The parts are created with the form as owner, so the pointers below are plain references
// that are not deleted here.
class TPeripheryDemo : public TForm {
public:
    explicit TPeripheryDemo(TComponent* AOwner) : TForm(AOwner) {
        BeginLoading();
        SetName("PeripheryDemo");
        SetCaption("Gv periphery");
        SetClientWidth(760);
        SetClientHeight(560);
        runOnce_ = new TGvRunOnce(this);
        runOnce_->SetShowMessage(true);
        // The umlauts are single Latin-1 bytes written as escapes, here E4, so the source's own
        // encoding does not matter.
        runOnce_->SetMessageText("Die Demo l\xE4uft schon.");
        MakeButtons();
        MakeSystemParts();
        EndLoading();
        // The first Log call has to follow MakeSystemParts, which creates the memo that Log writes
        // to.
        Log("Lock keys " + AnsiString(fw::LockKeysVisible() ? "seen on this desktop" : "not visible on this desktop"));
    }

private:
    void Log(const AnsiString& line) { log_->Lines()->Add(line); }
    // Builds a click handler that keeps the pointer, not a copy of the text, so name must outlive
    // the button; the callers pass string literals. The counter is shared by all the buttons: a
    // click on the link and then one on the demo button log "Hyperlink clicked 1" and "Demo
    // clicked 2".
    TNotifyEvent Logger(const char* name) {
        return [this, name](TObject*) { Log(AnsiString(name) + " clicked " + Num(++clicks_)); };
    }
    // Creates a button of type B, owned by and placed on the form. Only the position is set; the
    // size is left to the button or to the caller.
    template <class B>
    B* Put(int left, int top) {
        auto* b = new B(this);
        b->SetParent(this);
        b->SetLeft(left);
        b->SetTop(top);
        return b;
    }

    void MakeButtons() {
        auto* hyper = Put<TGvHyperButton>(20, 20);
        hyper->SetCaption("&Offen");
        TBitmap glyph;
        glyph.SetSize(16, 16);
        glyph.Canvas()->Brush()->SetColor(clFuchsia);
        glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
        // The circle stays 2 pixels inside the 16 by 16 square, so the corners keep the fuchsia
        // ground.
        glyph.Canvas()->Brush()->SetColor(clGreen);
        glyph.Canvas()->Ellipse(2, 2, 14, 14);
        hyper->SetGlyph(&glyph);
        hyper->OnClick = Logger("Hyperlink");

        auto* shadow = Put<TGvShadowButton>(140, 18);
        shadow->SetCaption("&Schatten");
        shadow->OnClick = Logger("Shadow");

        auto* demo = Put<TGvDemoButton>(270, 20);
        demo->SetCaption("&Demo");
        demo->SetTabStop(true);
        demo->SetFlat(true);
        demo->OnClick = Logger("Demo");

        auto* shape = Put<TGvShapeBtn>(440, 10);
        shape->SetColor(clFuchsia);  // the shape's outside: left out of the picture
        shape->SetTransparent(true);
        TBitmap form;
        form.SetSize(90, 50);
        form.Canvas()->Brush()->SetColor(clFuchsia);
        form.Canvas()->FillRect(Rect(0, 0, 90, 50));
        form.Canvas()->Brush()->SetColor(static_cast<TColor>(0x00C08040));
        form.Canvas()->Pen()->SetColor(static_cast<TColor>(0x00C08040));
        // Leaves a 3-pixel fuchsia margin around the ellipse in the 90 by 50 picture. That fuchsia
        // must stay the same colour as the one given to SetColor above, or the margin would no
        // longer count as outside.
        form.Canvas()->Ellipse(3, 3, 87, 47);
        shape->SetCaption("&Form");
        shape->Font()->SetColor(clWhite);
        shape->SetBitmap(&form);
        shape->OnClick = Logger("Shape");

        // One bitmap list serves both animated buttons, so it is kept in a field and owned by the
        // form.
        frames_ = new TGvBitmapList(this);
        TBitmap strip;
        // Four frames of 40 by 40 side by side make 160 by 40. The width, the number of colours,
        // the loop's end and SetImageCount(4) below have to change together.
        strip.SetSize(160, 40);
        const TColor colours[] = {clRed, clYellow, clLime, clAqua};
        for (int i = 0; i < 4; ++i) {
            strip.Canvas()->Brush()->SetColor(colours[i]);
            // Frame 2, for example, covers x from 80 up to 120 and gets its digit at x 96.
            strip.Canvas()->FillRect(Bounds(i * 40, 0, 40, 40));
            // A clear brush lets the digit stand on the frame's colour without a box behind it;
            // the brush is made solid again for the next frame's fill.
            strip.Canvas()->Brush()->SetStyle(bsClear);
            strip.Canvas()->TextOut(i * 40 + 16, 12, Num(i));
            strip.Canvas()->Brush()->SetStyle(bsSolid);
        }
        frames_->Bitmaps()->Add(&strip);
        for (int i = 0; i < 2; ++i) {
            auto* ani = Put<TGvAniButton>(560 + i * 60, 15);
            ani->SetAutoSize(true);
            ani->SetBitmapList(frames_);
            ani->SetBitmapIndex(0);
            ani->SetImageCount(4);
            ani->SetInterval(150);
            // The second button is the switch, the first a plain push button; otherwise they are
            // set up alike.
            ani->SetSwitchStyle(i == 1);
            ani->OnClick = Logger(i == 1 ? "Animated switch" : "Animated push");
        }
    }

    void MakeSystemParts() {
        keysLabel_ = new TLabel(this);
        keysLabel_->SetParent(this);
        keysLabel_->SetBounds(20, 80, 400, 20);
        keys_ = new TGvKeyStatus(this);
        // The handler only touches the key label, which exists by now; the log does not exist yet.
        keys_->OnChange = [this](TObject*) { ShowKeys(); };
        keys_->SetMonitorEvents(true);
        // Called once by hand, followed by ShowKeys, so the label has a text from the start and
        // does not wait for a first change of a key.
        keys_->Timer();
        ShowKeys();

        auto* menu = new TPopupMenu(this);
        auto* show = new TMenuItem(this);
        show->SetCaption("&Zeigen");
        menu->Items()->Add(show);
        tray_ = new TGvTrayIcon(this);
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        TIcon icon;
        icon.SetImage(picture);
        tray_->SetIcon(&icon);
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, the f of "fstand" would become part of the escape.
        tray_->SetHint("Pr\xFC" "fstand Demo");
        tray_->SetShowHint(true);
        tray_->SetPopupMenu(menu);
        tray_->SetHideTaskBtn(true);
        tray_->SetVisible(true);
        show->OnClick = [this](TObject*) { tray_->ShowMainForm(); };
        tray_->OnClick = [this](TObject*) { Log("Tray icon clicked"); };

        progress_ = new TLabel(this);
        progress_->SetParent(this);
        progress_->SetBounds(20, 150, 700, 20);
        // Added is asked after SetVisible(true), so the label tells whether the icon got into a
        // tray at that moment; it is not updated if a tray appears later.
        progress_->SetCaption("Tray icon " + AnsiString(tray_->Added() ? "in the tray" : "not shown: no tray on this desktop"));
        MakeButton("&Kopieren", 20, [this] { CopyFile(); });
        MakeButton("&Durchsuchen", 140, [this] { ScanFolder(); });
        // One button stops either job. The handler captures the form and reads copy_ and scan_ at
        // the click, which is why it can be set up before the two are created below.
        MakeButton("&Abbrechen", 260, [this] {
            copy_->Terminate();
            scan_->Cancel();
        });
        copy_ = new TGvCopyFile(this);
        copy_->SetBufferSize(65536);
        copy_->OnProgress = [this](TObject*, std::int64_t total, bool&) {
            progress_->SetCaption("Copied " + Num(total) + " bytes");
            Sleep(15);  // slow enough for a person to cancel
        };
        scan_ = new TGvDirScan(this);
        scan_->SetMask("*.*");
        scan_->OnPathChange = [this](TObject*, const AnsiString& path) { Log("Folder " + path); };
        scan_->OnLocate = [this](TObject*, const AnsiString&, const TSearchRec& rec, bool&) {
            // found_ goes up with each entry located; ScanFolder sets it back to 0 before a new
            // run.
            progress_->SetCaption("Found " + Num(++found_) + ": " + rec.Name);
            Sleep(250);  // slow enough for a person to cancel
        };
        // This is the only place that sets the flag, and ScanFolder reads it to tell a finished
        // scan from a cancelled one.
        scan_->OnNotify = [this](TObject*) {
            scanComplete_ = true;
            Log("Scan complete: " + Num(found_) + " entries");
        };

        // The memo is created last, so nothing above may call Log directly; the handlers that do
        // so are only stored here.
        log_ = new TMemo(this);
        log_->SetParent(this);
        log_->SetBounds(20, 180, 720, 360);
    }

    // All these buttons share one row at y 110 and are 110 wide, so lefts 20, 140 and 260 leave
    // gaps of 10. The action is copied into the click handler and lives as long as that does.
    void MakeButton(const char* caption, int left, std::function<void()> action) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(left, 110, 110, 28);
        b->SetCaption(caption);
        b->OnClick = [action](TObject*) { action(); };
    }

    void ShowKeys() {
        const TGvKeyStateTypes k = keys_->Keys();
        keysLabel_->SetCaption(AnsiString("Num ") + (k.Contains(ksNUM) ? "on" : "off") + ", Caps " +
                               (k.Contains(ksCAPS) ? "on" : "off") + ", Scroll " + (k.Contains(ksSCROLL) ? "on" : "off"));
    }

    // Copies a file in the working folder, making the source on first use. Later runs find it
    // there and reuse it, whatever its content.
    void CopyFile() {
        const AnsiString source = ExpandFileName("Quelle gro\xDF.bin");
        if (!FileExists(source)) {
            SaveFileSafely(source, [](TStream& s) {
                std::string block(65536, 'q');
                // 48 blocks of 65536 bytes give a source of 3,145,728 bytes, enough for the
                // progress to be seen.
                for (int i = 0; i < 48; ++i) s.WriteBuffer(block.data(), static_cast<int>(block.size()));
            });
        }
        copy_->SetSourceFile(source);
        copy_->SetDestFile(ExpandFileName("Ziel k\xF6pie.bin"));
        // Indexed by the numeric value of Execute's result, so the words must stay in that
        // enumeration's order, and a result above 3 would need a further word.
        const char* outcome[] = {"nothing", "copied", "skipped", "cancelled"};
        Log(AnsiString("Copy ") + outcome[static_cast<int>(copy_->Execute())]);
    }

    void ScanFolder() {
        // Both are reset before Execute, or the count and the outcome of the previous scan would
        // carry over into this one.
        found_ = 0;
        scanComplete_ = false;
        scan_->SetPath(GetCurrentDir());
        scan_->Execute();
        // Execute has returned by now; a flag still false means OnNotify did not report the end.
        if (!scanComplete_) Log("Scan cancelled after " + Num(found_) + " entries");
    }

    TGvRunOnce* runOnce_ = nullptr;
    TMemo* log_ = nullptr;
    TLabel* keysLabel_ = nullptr;
    TLabel* progress_ = nullptr;
    TGvKeyStatus* keys_ = nullptr;
    TGvTrayIcon* tray_ = nullptr;
    TGvCopyFile* copy_ = nullptr;
    TGvDirScan* scan_ = nullptr;
    TGvBitmapList* frames_ = nullptr;
    // Counts clicks over all the logged buttons together.
    int clicks_ = 0;
    int found_ = 0;
    bool scanComplete_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the form, whose widgets need the application object.
    Application->Initialize(argc, argv);
    Application->SetTitle("Gv periphery demo");
    TPeripheryDemo* demo = nullptr;
    Application->CreateForm(demo);
    // Asked after CreateForm because the run-once part is made in the form's constructor; if the
    // application has been ended by then, the event loop is not entered.
    if (!Application->Terminated()) Application->Run();
    return 0;
}
