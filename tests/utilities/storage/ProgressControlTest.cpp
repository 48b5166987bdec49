// The progress adapter: which classes it drives and by which property names.
#include <gtest/gtest.h>

#include "platform/framework/Controls.h"
#include "platform/framework/ProgressBar.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Variants.h"
#include "utilities/ProgressControl.h"

namespace {

// Drives the progress adapter against two kinds of control: a descendant of the stock bar, and a
// meter that becomes drivable once its class is registered with the names of its properties. The
// meter's setters only store, so each getter shows what reached the control. The registrations
// outlive a single test, so the second test takes its entries out and puts the bar's own entry
// back at the end.
class TFineBar : public TProgressBar {
public:
    using TProgressBar::TProgressBar;
};

// A meter whose limits are floating-point and whose position is a variant.
class TMeterControl : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    double Top() const { return top_; }
    void SetTop(double v) { top_ = v; }
    double Bottom() const { return bottom_; }
    void SetBottom(double v) { bottom_ = v; }
    Variant Needle() const { return needle_; }
    void SetNeedle(const Variant& v) { needle_ = v; }
    AnsiString Label() const { return label_; }
    void SetLabel(const AnsiString& v) { label_ = v; }

private:
    double top_ = 0;
    double bottom_ = 0;
    Variant needle_;
    AnsiString label_ = "untouched";
};

// The static local runs the publishing once, however many tests call this. Both classes are
// published before the lookup by name.
const TClassInfo* MeterClass() {
    static const TClassInfo* info = [] {
        fw::Publish<TFineBar, TProgressBar>("TFineBar");
        fw::Publish<TMeterControl, TControl>("TMeterControl")
            .Float("Top", ftDouble, &TMeterControl::Top, &TMeterControl::SetTop)
            .Float("Bottom", ftDouble, &TMeterControl::Bottom, &TMeterControl::SetBottom)
            .VariantValue("Needle", &TMeterControl::Needle, &TMeterControl::SetNeedle)
            .String("Label", &TMeterControl::Label, &TMeterControl::SetLabel);
        return GetClass("TMeterControl");
    }();
    return info;
}

TEST(ProgressControl, DrivesTheBarAndItsDescendantsWithoutRegistration) {
    MeterClass();
    TFineBar bar(nullptr);
    ASSERT_TRUE(SupportsProgressControl(&bar));
    SetProgressMax(&bar, 5000);
    SetProgressMin(&bar, 10);
    // The value goes in after both limits, when 2500 already lies between 10 and 5000.
    SetProgressValue(&bar, 2500);
    EXPECT_EQ(bar.Max(), 5000);
    EXPECT_EQ(bar.Min(), 10);
    EXPECT_EQ(bar.Position(), 2500);
    EXPECT_FALSE(SupportsProgressControl(nullptr));
    SetProgressValue(nullptr, 1);  // nothing happens
}

TEST(ProgressControl, RegisteredClassesTheLatestWinningAndUnregistering) {
    TMeterControl meter(nullptr);
    EXPECT_FALSE(SupportsProgressControl(&meter));
    SetProgressMax(&meter, 9);
    EXPECT_EQ(meter.Top(), 0);

    // The names stand for maximum, minimum and position, in that order.
    RegisterProgressControl(MeterClass(), "Top", "Bottom", "NoSuchProperty");
    SetProgressMax(&meter, 8000);
    SetProgressMin(&meter, -5);
    SetProgressValue(&meter, 40);  // the named property is missing: nothing happens
    EXPECT_EQ(meter.Top(), 8000.0);
    EXPECT_EQ(meter.Bottom(), -5.0);
    EXPECT_TRUE(meter.Needle().IsEmpty());

    // A later entry wins; a string property is no place for a number.
    RegisterProgressControl(MeterClass(), "Label", "Bottom", "Needle");
    // The newer entry sends the maximum to Label, which refuses it; the adapter does not fall back
    // to Top.
    SetProgressMax(&meter, 7);
    SetProgressValue(&meter, 40);
    EXPECT_EQ(meter.Label(), "untouched");
    EXPECT_EQ(meter.Needle().AsInteger(), 40);

    // One call is enough to drop both entries made above for the class.
    UnRegisterProgressControl(MeterClass());
    EXPECT_FALSE(SupportsProgressControl(&meter));

    // The descendant is served through its base's entry, so it loses support too.
    UnRegisterProgressControl(TProgressBar::ClassInfo());
    TFineBar bar(nullptr);
    EXPECT_FALSE(SupportsProgressControl(&bar));
    SetProgressValue(&bar, 50);
    EXPECT_EQ(bar.Position(), 0);
    // Restores the shared entry for whatever test runs next.
    RegisterProgressControl(TProgressBar::ClassInfo(), "Max", "Min", "Position");
    EXPECT_TRUE(SupportsProgressControl(&bar));
}

}  // namespace
