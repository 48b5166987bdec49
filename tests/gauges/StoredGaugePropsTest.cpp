// The gauges' published properties kept by a form storage: the dial meter's range,
// position and face, the level bar's range, zones and palettes (nested objects),
// the number edit's value after its range and decimals, the buttons' looks, the
// non-visual components' settings (references to a menu and a bitmap list among
// them) and the small property objects the widgets hold.
#include <gtest/gtest.h>

#include <memory>

#include "gauges/GvAngularMeter.h"
#include "gauges/GvAniButton.h"
#include "gauges/GvCopyFile.h"
#include "gauges/GvDemoButton.h"
#include "gauges/GvDirScan.h"
#include "gauges/GvEdits.h"
#include "gauges/GvFont3D.h"
#include "gauges/GvGlyphs.h"
#include "gauges/GvHyperButton.h"
#include "gauges/GvKeyStatus.h"
#include "gauges/GvLevelBar.h"
#include "gauges/GvMinMax.h"
#include "gauges/GvPalette.h"
#include "gauges/GvPowerButton.h"
#include "gauges/GvRect.h"
#include "gauges/GvRunOnce.h"
#include "gauges/GvShadowButton.h"
#include "gauges/GvShapeBtn.h"
#include "gauges/GvSpinner.h"
#include "gauges/GvTextOutline.h"
#include "gauges/GvTimer.h"
#include "gauges/GvTrayIcon.h"
#include "platform/framework/Menus.h"
#include "support/StoredPropsRoundTrip.h"

namespace {

// A component that holds one of each small property object, as a widget would.
class PropertyObjects : public TComponent {
public:
    using TComponent::TComponent;
    // The setters pass the given object to Assign and never swap the held one, so a pointer from a
    // getter stays valid as long as the component lives.
    TGvMinMax* MinMax() const { return minMax_.get(); }
    void SetMinMax(TGvMinMax* v) { minMax_->Assign(v); }
    TGvTextOutline* Outline() const { return outline_.get(); }
    void SetOutline(TGvTextOutline* v) { outline_->Assign(v); }
    TGvFont3D* Font3D() const { return font3D_.get(); }
    void SetFont3D(TGvFont3D* v) { font3D_->Assign(v); }
    TGvGlyphs* Glyphs() const { return glyphs_.get(); }
    void SetGlyphs(TGvGlyphs* v) { glyphs_->Assign(v); }
    TGvRect* Frame() const { return frame_.get(); }
    void SetFrame(TGvRect* v) { frame_->Assign(v); }

private:
    // Created together with the component, so no getter returns null, even before anything has
    // been restored.
    std::unique_ptr<TGvMinMax> minMax_ = std::make_unique<TGvMinMax>();
    std::unique_ptr<TGvTextOutline> outline_ = std::make_unique<TGvTextOutline>();
    std::unique_ptr<TGvFont3D> font3D_ = std::make_unique<TGvFont3D>();
    std::unique_ptr<TGvGlyphs> glyphs_ = std::make_unique<TGvGlyphs>();
    std::unique_ptr<TGvRect> frame_ = std::make_unique<TGvRect>();
};

// A namespace-scope constant whose initialiser does the work: the properties are registered during
// static initialisation, before any test looks them up by name.
const bool kPropertyObjectsPublished = [] {
    using P = PropertyObjects;
    // The names given here are the ones kProps uses after "Objects.", so a rename has to be made
    // in both places. Each property is published with a getter and a setter for the whole object.
    fw::Publish<P, TComponent>("TPropertyObjects")
        .Object("MinMax", MakeClassTypeInfo("TGvMinMax"), &P::MinMax, &P::SetMinMax)
        .Object("Outline", MakeClassTypeInfo("TGvTextOutline"), &P::Outline, &P::SetOutline)
        .Object("Font3D", MakeClassTypeInfo("TGvFont3D"), &P::Font3D, &P::SetFont3D)
        .Object("Glyphs", MakeClassTypeInfo("TGvGlyphs"), &P::Glyphs, &P::SetGlyphs)
        .Object("Frame", MakeClassTypeInfo("TGvRect"), &P::Frame, &P::SetFrame);
    // Only gives the constant a value; the registration above is what matters.
    return true;
}();

// The components of one window, so that the test can reach them by type instead of looking them up
// by name. The pointers are null until the function from Place has run, and the struct frees
// nothing.
struct Gauges {
    TGvAngularMeter* meter = nullptr;
    TGvLevelBar* bar = nullptr;
    TGvNumEdit* number = nullptr;
    TGvPowerButton* power = nullptr;
    TGvSpinner* spinner = nullptr;
    TGvTimer* timer = nullptr;
    TGvThread* thread = nullptr;
    TPopupMenu* menu = nullptr;
    TGvTrayIcon* tray = nullptr;
    TGvBitmapList* frames = nullptr;
    TGvAniButton* animated = nullptr;
    TGvHyperButton* hyper = nullptr;
    TGvShadowButton* shadow = nullptr;
    TGvDemoButton* demo = nullptr;
    TGvShapeBtn* shaped = nullptr;
    TGvCopyFile* copy = nullptr;
    TGvDirScan* scan = nullptr;
    TGvRunOnce* once = nullptr;
    TGvKeyStatus* keys = nullptr;
    TGvStringList* list = nullptr;
    PropertyObjects* objects = nullptr;
};

// Returns the function that fills a form, for MakeForm to call. It holds a reference to the
// struct, which therefore has to outlive the call; the test declares each struct before its form.
StoredPropsRoundTrip::Build Place(Gauges& g) {
    return [&g](TForm* form) {
        // The name given to each component is the first half of its entries in kProps. Both
        // windows are built by this same function, so an entry saved from one finds its component
        // in the other.
        g.meter = PutOn<TGvAngularMeter>(form, "Meter");
        g.bar = PutOn<TGvLevelBar>(form, "Bar");
        g.number = PutOn<TGvNumEdit>(form, "Number");
        g.power = PutOn<TGvPowerButton>(form, "Power");
        g.spinner = PutOn<TGvSpinner>(form, "Spinner");
        g.timer = PutOn<TGvTimer>(form, "Timer");
        g.thread = PutOn<TGvThread>(form, "Thread");
        // Thread.Enabled is not in kProps, so this setting is neither saved nor overwritten by the
        // restore.
        g.thread->SetEnabled(false);  // no worker runs an empty handler
        g.menu = PutOn<TPopupMenu>(form, "Menu");
        g.tray = PutOn<TGvTrayIcon>(form, "Tray");
        g.frames = PutOn<TGvBitmapList>(form, "Frames");
        g.animated = PutOn<TGvAniButton>(form, "Animated");
        g.hyper = PutOn<TGvHyperButton>(form, "Hyper");
        g.shadow = PutOn<TGvShadowButton>(form, "Shadow");
        g.demo = PutOn<TGvDemoButton>(form, "Demo");
        g.shaped = PutOn<TGvShapeBtn>(form, "Shaped");
        g.copy = PutOn<TGvCopyFile>(form, "Copy");
        g.scan = PutOn<TGvDirScan>(form, "Scan");
        g.once = PutOn<TGvRunOnce>(form, "Once");
        // Once.Terminate is left out of kProps for the same effect: the restore cannot switch it
        // back.
        g.once->SetTerminate(false);  // the second window's check must not end the test
        g.keys = PutOn<TGvKeyStatus>(form, "Keys");
        g.list = PutOn<TGvStringList>(form, "List");
        // The component defined above; its properties come from the registration at static
        // initialisation.
        g.objects = PutOn<PropertyObjects>(form, "Objects");
    };
}

// What is saved and restored, as component and property. An entry for an object, such as
// Bar.Palette2, covers the properties inside it, which are stored one by one. A property the test
// sets but that is missing here would come back with the new component's own value and fail its
// check. The entries for a range stand before the position or value that lies in it.
const std::vector<std::string> kProps = {
    "Meter.MaxValue", "Meter.MinValue", "Meter.Position", "Meter.Decimals", "Meter.NeedleColor", "Meter.LabelsFont",
    "Meter.PopupMenu",
    "Bar.MaxValue", "Bar.MinValue", "Bar.Position", "Bar.Percent1", "Bar.Palette2", "Bar.Orientation", "Bar.Bevel",
    "Number.MaxValue", "Number.MinValue", "Number.Decimals", "Number.Value",
    "Power.Active", "Power.LedWidth", "Power.Palette",
    "Spinner.Orientation", "Spinner.FocusControl",
    "Timer.Enabled", "Timer.Interval", "Timer.SyncEvent", "Timer.TimerType", "Timer.Priority",
    "Thread.Priority", "Thread.SyncEvent",
    "Tray.Enabled", "Tray.Hint", "Tray.ShowHint", "Tray.PopupMenu", "Tray.HideTaskBtn", "Tray.LeftBtnPopup",
    "Animated.Threaded", "Animated.BitmapIndex", "Animated.MaskIndex", "Animated.BitmapList", "Animated.ImageCount",
    "Animated.Interval", "Animated.SwitchStyle", "Animated.Transparent",
    "Hyper.BorderColor", "Hyper.ColorEnter", "Hyper.Spacing", "Hyper.Margin", "Hyper.Layout", "Hyper.DisabledAnimate",
    "Hyper.Caption",
    "Shadow.Brush", "Shadow.Pen", "Shadow.Depth", "Shadow.DepthAdjust", "Shadow.Style", "Shadow.Direction",
    "Shadow.TextAlign",
    "Demo.FontEnter", "Demo.BevelWidth", "Demo.OutlineWidth", "Demo.TextAlignment", "Demo.FocusColor", "Demo.Font3D",
    "Demo.Flat", "Demo.Caption",
    "Shaped.Transparent", "Shaped.Caption",
    "Copy.DestFile", "Copy.SourceFile", "Copy.BufferSize", "Copy.Overwrite", "Copy.CopyDateTime",
    "Scan.Mask", "Scan.Path", "Scan.Recursive", "Scan.Attributes",
    "Once.RestorePrevInst", "Once.MessageText", "Once.ShowMessage",
    "Keys.MonitorEvents",
    "List.Strings", "List.Sorted",
    "Objects.MinMax", "Objects.Outline", "Objects.Font3D", "Objects.Glyphs", "Objects.Frame"};

// Adds nothing to its base; it gives these tests a suite name of their own.
class StoredGaugeProps : public StoredPropsRoundTrip {};

// One full trip: a window is built and its properties set, the listed ones are saved, a few stored
// texts are checked, and a second window with new components of the same names is restored and
// compared. A new property needs a setter call here, an entry in kProps and a check at the end.
// Its value has to differ from what a new component starts with, or the check would pass even if
// nothing was restored.
TEST_F(StoredGaugeProps, ComeBackIntoANewWindow) {
    Gauges before;
    auto first = MakeForm(Place(before));
    // The range goes in before the position, which has to lie between 500 and 8000.
    before.meter->SetMaxValue(8000);
    before.meter->SetMinValue(500);
    before.meter->SetPosition(6250.5);
    before.meter->SetDecimals(0);
    // Colours are written with blue in the high byte and red in the low one, so this is pure green
    // and 0x0000FF further down is red.
    before.meter->SetNeedleColor(0x00FF00);
    // Changes the font the meter already holds, through its getter. Palettes, bevel, brush, pen
    // and the 3D font are set the same way below, so these checks depend on the inner properties
    // being stored, not on the object being replaced.
    before.meter->LabelsFont()->SetSize(14);
    before.bar->SetMaxValue(400);
    before.bar->SetMinValue(-100);
    // A negative position inside -100 to 400, so the sign has to survive the storage as well.
    before.bar->SetPosition(-40);
    before.bar->SetPercent1(70);
    before.bar->Palette2()->SetHigh(0x123456);
    before.bar->SetOrientation(voHorizontal);
    before.bar->Bevel()->SetOuterStyle(TGvBevelStyle::bsNone);
    before.number->SetMaxValue(2000);
    before.number->SetMinValue(1000);
    before.number->SetDecimals(1);
    // Set last: the value needs the range 1000 to 2000 to admit it and one decimal to show its
    // fraction.
    before.number->SetValue(1013.2);
    before.power->SetActive(true);
    before.power->SetLedWidth(20);
    before.power->Palette()->SetLow(0x000040);
    before.spinner->SetOrientation(voHorizontal);
    before.spinner->SetFocusControl(before.number);  // a reference to another component
    before.timer->SetEnabled(false);
    before.timer->SetInterval(250);
    before.timer->SetSyncEvent(false);
    before.timer->SetTimerType(ttSystem);
    before.timer->SetPriority(tpHigher);
    before.thread->SetPriority(tpLowest);
    before.thread->SetSyncEvent(false);
    before.tray->SetEnabled(false);
    before.tray->SetHint("Dynamometer");
    before.tray->SetShowHint(true);
    // One menu serves the tray icon and the meter, so two stored references have to lead to the
    // same component.
    before.tray->SetPopupMenu(before.menu);
    before.meter->SetPopupMenu(before.menu);
    before.tray->SetHideTaskBtn(true);
    before.tray->SetLeftBtnPopup(true);
    before.animated->SetThreaded(false);
    before.animated->SetBitmapIndex(0);
    before.animated->SetMaskIndex(1);
    // Another reference, this time to a non-visual component of the same form.
    before.animated->SetBitmapList(before.frames);
    before.animated->SetImageCount(6);
    before.animated->SetInterval(80);
    before.animated->SetSwitchStyle(true);
    before.animated->SetTransparent(true);
    before.hyper->SetBorderColor(0x203040);
    before.hyper->SetColorEnter(0x00C0C0);
    before.hyper->SetSpacing(9);
    before.hyper->SetMargin(3);
    before.hyper->SetLayout(ImageTop);
    before.hyper->SetDisabledAnimate(false);
    before.hyper->SetCaption("Help");
    before.shadow->Brush()->SetColor(0x404040);
    before.shadow->Pen()->SetColor(0x0000FF);
    before.shadow->SetDepth(7);
    before.shadow->SetDepthAdjust(5);
    before.shadow->SetStyle(ssRectangle);
    before.shadow->SetDirection(sdTopLeft);
    before.shadow->SetTextAlign(vtaBottomRight);
    before.demo->FontEnter()->SetSize(18);
    before.demo->SetBevelWidth(4);
    before.demo->SetOutlineWidth(3);
    before.demo->SetTextAlignment(vtaLeft);
    before.demo->SetFocusColor(0x00FF00);
    before.demo->Font3D()->SetStyle(f3dSunken);
    before.demo->SetFlat(true);
    before.demo->SetCaption("Start");
    before.shaped->SetTransparent(true);
    before.shaped->SetCaption("Stop");
    // No copy or scan is started in this test; the paths and the mask are only kept and compared
    // as text.
    before.copy->SetDestFile("/tmp/run-copy.dat");
    before.copy->SetSourceFile("/tmp/run.dat");
    before.copy->SetBufferSize(65536);
    before.copy->SetOverwrite(omEvent);
    before.copy->SetCopyDateTime(false);
    before.scan->SetMask("*.dyn");
    before.scan->SetPath("/var/runs");
    before.scan->SetRecursive(false);
    // A set with two members, to show that more than one is written and read back.
    before.scan->SetAttributes(TFileAttributes{fatHidden, fatDirectory});
    before.once->SetRestorePrevInst(false);
    before.once->SetMessageText("Already running");
    before.once->SetShowMessage(true);
    before.keys->SetMonitorEvents(true);
    // Added in the wrong order on purpose of the check at the end: sorting is switched on only
    // afterwards, and the list must come back as alpha, gamma.
    before.list->Strings()->Add("gamma");
    before.list->Strings()->Add("alpha");
    before.list->SetSorted(true);
    before.objects->MinMax()->SetMinValue(-50);
    before.objects->MinMax()->SetMaxValue(500);
    // Lies inside the range of -50 to 500 set just before.
    before.objects->MinMax()->SetPosition(300);
    before.objects->Outline()->SetColor(0x00FFFF);
    before.objects->Outline()->SetVisible(false);
    before.objects->Outline()->SetWidth(3);
    before.objects->Font3D()->SetStyle(f3dShadow);
    before.objects->Font3D()->SetShadowDepth(4);
    before.objects->Glyphs()->SetNumGlyphs(4);
    // Left, top, width and height, in this order.
    before.objects->Frame()->SetBounds(5, 6, 70, 80);
    // From here on the first window is no longer changed; what follows depends only on what was
    // stored.
    Save(first.get(), kProps);
    // The stored name joins component and property with an underscore. References are kept as the
    // name of the component they point to, never as an address, which is what lets another window
    // resolve them.
    EXPECT_EQ(Stored("Tray_PopupMenu"), "Menu");
    EXPECT_EQ(Stored("Meter_PopupMenu"), "Menu");
    EXPECT_EQ(Stored("Animated_BitmapList"), "Frames");
    // Enumerations are kept by the name of their value, so renaming one would make older stored
    // settings unreadable by that name.
    EXPECT_EQ(Stored("Timer_TimerType"), "ttSystem");
    // A set is written as its members' names in brackets, separated by commas.
    EXPECT_EQ(Stored("Scan_Attributes"), "[fatHidden,fatDirectory]");
    EXPECT_EQ(Stored("Spinner_FocusControl"), "Number");
    // The nested property's name follows the object's without a separator, and the colour is
    // written in decimal: 0x123456 is 18 x 65536 + 52 x 256 + 86 = 1193046.
    EXPECT_EQ(Stored("Bar_Palette2High"), "1193046");  // a nested object's property
    EXPECT_EQ(Stored("Bar_BevelOuterStyle"), "bsNone");

    // A second set of pointers. The first window still exists at this point and holds components
    // of the same names, so the checks on references also show that they were resolved in the new
    // window and not in the old one.
    Gauges after;
    auto second = MakeForm(Place(after));
    Restore(second.get(), kProps);
    EXPECT_EQ(after.meter->MaxValue(), 8000);
    EXPECT_EQ(after.meter->MinValue(), 500);  // above the default maximum: set after it
    // Decimals is 0, yet the half is still there: the position is stored in full and not cut to
    // the decimals.
    EXPECT_EQ(after.meter->Position(), 6250.5);
    EXPECT_EQ(after.meter->Decimals(), 0);
    EXPECT_EQ(after.meter->NeedleColor(), 0x00FF00);
    EXPECT_EQ(after.meter->LabelsFont()->Size(), 14);
    EXPECT_EQ(after.bar->MaxValue(), 400);
    EXPECT_EQ(after.bar->MinValue(), -100);
    EXPECT_EQ(after.bar->Position(), -40);
    EXPECT_EQ(after.bar->Percent1(), 70);
    EXPECT_EQ(after.bar->Palette2()->High(), 0x123456);
    EXPECT_EQ(after.bar->Orientation(), voHorizontal);
    EXPECT_EQ(after.bar->Bevel()->OuterStyle(), TGvBevelStyle::bsNone);
    EXPECT_EQ(after.number->MaxValue(), 2000);
    EXPECT_EQ(after.number->MinValue(), 1000);
    EXPECT_EQ(after.number->Decimals(), 1);
    // Comparing the text checks the value and the single decimal together.
    EXPECT_EQ(after.number->Text(), "1013.2");
    EXPECT_TRUE(after.power->Active());
    EXPECT_EQ(after.power->LedWidth(), 20);
    EXPECT_EQ(after.power->Palette()->Low(), 0x000040);
    EXPECT_EQ(after.spinner->Orientation(), voHorizontal);
    // Must be the second window's edit; the first window's edit would mean the name was looked up
    // in the wrong form.
    EXPECT_EQ(after.spinner->FocusControl(), after.number);
    EXPECT_FALSE(after.timer->Enabled());
    EXPECT_EQ(after.timer->Interval(), 250u);
    EXPECT_FALSE(after.timer->SyncEvent());
    EXPECT_EQ(after.timer->TimerType(), ttSystem);
    EXPECT_EQ(after.timer->Priority(), tpHigher);
    // Only priority and event mode are compared, since the thread's Enabled was set by Place in
    // both windows.
    EXPECT_EQ(after.thread->Priority(), tpLowest);
    EXPECT_FALSE(after.thread->SyncEvent());
    EXPECT_FALSE(after.tray->Enabled());
    EXPECT_EQ(after.tray->Hint(), "Dynamometer");
    EXPECT_TRUE(after.tray->ShowHint());
    EXPECT_EQ(after.tray->PopupMenu(), after.menu);
    EXPECT_EQ(after.meter->PopupMenu(), after.menu) << "the dial's menu, by name through the window";
    EXPECT_TRUE(after.tray->HideTaskBtn());
    EXPECT_TRUE(after.tray->LeftBtnPopup());
    EXPECT_FALSE(after.animated->Threaded());
    EXPECT_EQ(after.animated->BitmapIndex(), 0);
    EXPECT_EQ(after.animated->MaskIndex(), 1);
    // Resolved by name as well, to the list of the same window.
    EXPECT_EQ(after.animated->BitmapList(), after.frames);
    EXPECT_EQ(after.animated->ImageCount(), 6);
    EXPECT_EQ(after.animated->Interval(), 80);
    EXPECT_TRUE(after.animated->SwitchStyle());
    EXPECT_TRUE(after.animated->Transparent());
    EXPECT_EQ(after.hyper->BorderColor(), 0x203040);
    EXPECT_EQ(after.hyper->ColorEnter(), 0x00C0C0);
    EXPECT_EQ(after.hyper->Spacing(), 9);
    EXPECT_EQ(after.hyper->Margin(), 3);
    EXPECT_EQ(after.hyper->Layout(), ImageTop);
    EXPECT_FALSE(after.hyper->DisabledAnimate());
    EXPECT_EQ(after.hyper->Caption(), "Help");
    EXPECT_EQ(after.shadow->Brush()->Color(), 0x404040);
    EXPECT_EQ(after.shadow->Pen()->Color(), 0x0000FF);
    EXPECT_EQ(after.shadow->Depth(), 7);
    EXPECT_EQ(after.shadow->DepthAdjust(), 5);
    EXPECT_EQ(after.shadow->Style(), ssRectangle);
    EXPECT_EQ(after.shadow->Direction(), sdTopLeft);
    EXPECT_EQ(after.shadow->TextAlign(), vtaBottomRight);
    EXPECT_EQ(after.demo->FontEnter()->Size(), 18);
    EXPECT_EQ(after.demo->BevelWidth(), 4);
    EXPECT_EQ(after.demo->OutlineWidth(), 3);
    EXPECT_EQ(after.demo->TextAlignment(), vtaLeft);
    EXPECT_EQ(after.demo->FocusColor(), 0x00FF00);
    EXPECT_EQ(after.demo->Font3D()->Style(), f3dSunken);
    EXPECT_TRUE(after.demo->Flat());
    EXPECT_EQ(after.demo->Caption(), "Start");
    EXPECT_TRUE(after.shaped->Transparent());
    EXPECT_EQ(after.shaped->Caption(), "Stop");
    EXPECT_EQ(after.copy->DestFile(), "/tmp/run-copy.dat");
    EXPECT_EQ(after.copy->SourceFile(), "/tmp/run.dat");
    EXPECT_EQ(after.copy->BufferSize(), 65536);
    EXPECT_EQ(after.copy->Overwrite(), omEvent);
    EXPECT_FALSE(after.copy->CopyDateTime());
    EXPECT_EQ(after.scan->Mask(), "*.dyn");
    EXPECT_EQ(after.scan->Path(), "/var/runs");
    EXPECT_FALSE(after.scan->Recursive());
    // The extra parentheses are needed: without them the macro would split the braced list at its
    // comma into two arguments.
    EXPECT_EQ(after.scan->Attributes(), (TFileAttributes{fatHidden, fatDirectory}));
    EXPECT_FALSE(after.once->RestorePrevInst());
    EXPECT_EQ(after.once->MessageText(), "Already running");
    EXPECT_TRUE(after.once->ShowMessage());
    EXPECT_TRUE(after.keys->MonitorEvents());
    // The list was filled as gamma, alpha, so this order shows that the sorting took hold before
    // or after the strings came back.
    EXPECT_EQ(after.list->Strings()->CommaText(), "alpha,gamma");
    EXPECT_TRUE(after.list->Sorted());
    EXPECT_EQ(after.objects->MinMax()->MinValue(), -50);
    EXPECT_EQ(after.objects->MinMax()->MaxValue(), 500);  // the range before the position within it
    EXPECT_EQ(after.objects->MinMax()->Position(), 300);
    EXPECT_EQ(after.objects->Outline()->Color(), 0x00FFFF);
    EXPECT_FALSE(after.objects->Outline()->Visible());
    EXPECT_EQ(after.objects->Outline()->Width(), 3);
    EXPECT_EQ(after.objects->Font3D()->Style(), f3dShadow);
    EXPECT_EQ(after.objects->Font3D()->ShadowDepth(), 4);
    EXPECT_EQ(after.objects->Glyphs()->NumGlyphs(), 4);
    // Bounds takes a width and a height, so the expected rectangle runs from (5, 6) to (75, 86).
    EXPECT_EQ(after.objects->Frame()->BoundsRect(), Bounds(5, 6, 70, 80));
}

}  // namespace
