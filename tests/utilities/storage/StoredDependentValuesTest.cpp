// Stored values that depend on each other come back onto fresh components in every
// order of the stored lines: the form storage restores each component as a form is
// loaded (its setters take what they are given and Loaded settles the whole), so a
// logarithmic axis does not meet the fresh linear range first, a spin edit's value or
// text is not cut to the fresh integer type, a date edit's date or text is not read
// in a two-digit year on its way to four digits, a colour selection is not undone by
// the number of colours, and a range is not refused or moved by the fresh one.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/ColSel.h"
#include "charts/Plot3D.h"
#include "charts/Scale.h"
#include "charts/XYChart.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvEdits.h"
#include "gauges/GvLevelBar.h"
#include "platform/framework/ProgressBar.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "support/StoredPropsRoundTrip.h"
#include "utilities/DateUtil.h"
#include "widgets/DateEdit.h"
#include "widgets/SpinEdit.h"

namespace {

// Runs a table of cases and three separate checks on components whose stored values affect one
// another. Each case puts a component on a form, gives it values, names the stored lines and
// checks a restored form; the first test takes every case through both restore routes. The fixture
// swaps the global date format for the length of each test, because the date cases depend on it.
// The later tests cover an unknown property name, values inherited from the parent, and complete
// property lists. Components are found by name throughout, so the name used when placing one has
// to match its stored lines.
struct DependentCase {
    // Goes into the failure trace, which is the only thing that tells the cases of the shared loop
    // apart.
    const char* what;
    StoredPropsRoundTrip::Build place;  // puts the component on the form
    StoredPropsRoundTrip::Build set;    // gives it the values to keep
    // The number of orders grows as a factorial: four lines have 24 and five have 120, and each is
    // run on both routes, so a longer list soon gets slow.
    std::vector<std::string> lines;     // the stored lines (each order is tried)
    StoredPropsRoundTrip::Build check;  // on the restored form
};

// Gives null both when no component has the name and when it has another type. The callers use the
// result without testing it, so the name and T have to agree with the PutOn that placed the
// component.
template <class T>
T* Named(TForm* form, const char* name) {
    return dynamic_cast<T*>(form->FindComponent(name));
}

// The table is built on the first call and lives until the program ends, so the references to its
// entries that the tests capture in lambdas stay valid.
const std::vector<DependentCase>& Cases() {
    static const std::vector<DependentCase> cases = {
        {"chart axis: logarithmic on a range of 1000 to 7500.5",
         [](TForm* f) { PutOn<TXYChart>(f, "Chart"); },
         [](TForm* f) {
             // The high end is set first so that 1000 lies below it when the low end moves, and
             // the logarithmic setting comes last, when both ends are positive. The axis is stored
             // as one line, so this case has a single order of lines and looks at the order of
             // values inside that line.
             TScalePropsHoriz* x = Named<TXYChart>(f, "Chart")->GetScalePropsX1();
             x->SetRangeHigh(7500.5);
             x->SetRangeLow(1000);
             x->SetLogAx(true);
         },
         {"Chart.Scale1X"},
         [](TForm* f) {
             const TScalePropsHoriz* x = Named<TXYChart>(f, "Chart")->GetScalePropsX1();
             EXPECT_TRUE(x->Logarithmic());
             EXPECT_EQ(x->RangeLow(), 1000);
             // An exact comparison works here because 7500.5 has an exact binary form; a value
             // such as 7500.1 would depend on how the text is rounded.
             EXPECT_EQ(x->RangeHigh(), 7500.5);
         }},
        {"scale: logarithmic before its range",
         [](TForm* f) { PutOn<TScale>(f, "Axis"); },
         [](TForm* f) {
             auto* s = Named<TScale>(f, "Axis");
             // Both ends change in one call, so no half-changed range exists before the scale
             // turns logarithmic.
             s->SetRange(1000, 7500.5);
             s->SetLogarithmic(true);
         },
         {"Axis.Logarithmic", "Axis.RangeLow", "Axis.RangeHigh"},
         [](TForm* f) {
             auto* s = Named<TScale>(f, "Axis");
             EXPECT_TRUE(s->Logarithmic());
             EXPECT_EQ(s->RangeLow(), 1000);
             EXPECT_EQ(s->RangeHigh(), 7500.5);
         }},
        {"scale: time labels with decimals of their own",
         [](TForm* f) { PutOn<TScale>(f, "Axis"); },
         [](TForm* f) {
             auto* s = Named<TScale>(f, "Axis");
             s->SetRange(0, 600);
             s->SetLabelType(ftTime);
             // Set after the label type so that 2 is the final word on the decimals. On restoring,
             // DecPlaces may come before LabelType, and the 2 has to survive that order too.
             s->SetDecPlaces(2);
         },
         {"Axis.DecPlaces", "Axis.LabelType", "Axis.RangeLow", "Axis.RangeHigh"},
         [](TForm* f) {
             auto* s = Named<TScale>(f, "Axis");
             EXPECT_EQ(s->LabelType(), ftTime);
             EXPECT_EQ(s->DecPlaces(), 2);
         }},
        {"chart axes: time labels with decimals of their own",
         [](TForm* f) { PutOn<TXYChart>(f, "Chart"); },
         [](TForm* f) {
             auto* c = Named<TXYChart>(f, "Chart");
             // The casts give both elements one type, which a braced list in a range-based for
             // needs to deduce its element type.
             for (TScaleProps* axis : {static_cast<TScaleProps*>(c->GetScalePropsX1()),
                                       static_cast<TScaleProps*>(c->GetScalePropsY1())}) {
                 axis->SetLabelType(ftTime);
                 axis->SetDecPlaces(2);
             }
         },
         {"Chart.Scale1X", "Chart.Scale1Y"},
         [](TForm* f) {
             auto* c = Named<TXYChart>(f, "Chart");
             EXPECT_EQ(c->GetScalePropsX1()->DecPlaces(), 2);
             EXPECT_EQ(c->GetScalePropsY1()->DecPlaces(), 2);
             EXPECT_EQ(c->GetScalePropsY1()->LabelType(), ftTime);
         }},
        {"spin edit: Value before ValueType and Decimal",
         [](TForm* f) { PutOn<TUxSpinEdit>(f, "Spin"); },
         [](TForm* f) {
             auto* s = Named<TUxSpinEdit>(f, "Spin");
             // The type and decimals come before the value so that 123.456 is taken as a float
             // with three places, and the maximum of 200 already leaves room for it.
             s->SetValueType(vtFloat);
             s->SetDecimal(3);
             s->SetMaxValue(200);
             s->SetValue(123.456L);
         },
         {"Spin.Value", "Spin.ValueType", "Spin.Decimal", "Spin.MaxValue"},
         [](TForm* f) {
             auto* s = Named<TUxSpinEdit>(f, "Spin");
             EXPECT_EQ(s->Text(), "123.456");
             // Compared with a tolerance because 123.456 has no exact binary form, so its long
             // double and double versions differ slightly. The text above is compared exactly,
             // since three decimals settle it.
             EXPECT_NEAR(static_cast<double>(s->Value()), 123.456, 1e-9);
         }},
        {"spin edit: a float with its text, decimals, value type and range",
         [](TForm* f) { PutOn<TUxSpinEdit>(f, "Spin"); },
         [](TForm* f) {
             auto* s = Named<TUxSpinEdit>(f, "Spin");
             s->SetValueType(vtFloat);
             s->SetDecimal(2);
             s->SetMaxValue(500);
             s->SetValue(2.5L);
         },
         {"Spin.Value", "Spin.Text", "Spin.Decimal", "Spin.ValueType", "Spin.MaxValue"},
         [](TForm* f) {
             auto* s = Named<TUxSpinEdit>(f, "Spin");
             EXPECT_EQ(s->Text(), "2.50");
             // No tolerance is needed, as 2.5 is exact in binary. The text has a trailing zero
             // because Decimal is 2.
             EXPECT_EQ(s->Value(), 2.5L);
         }},
        // The system writes two-digit years (see the test below).
        {"date edit: a four-digit year with its text, blanks and today by default",
         [](TForm* f) { PutOn<TDateEdit>(f, "Day"); },
         [](TForm* f) {
             auto* d = Named<TDateEdit>(f, "Day");
             // The year format comes first so that the date is shown with its century. In two
             // digits 1950 would be just 50, and the text alone could not tell it from 2050.
             d->SetYearDigits(dyFour);
             d->SetBlanksChar('_');
             // Here a real date is set as well, so the case shows that the default of today does
             // not replace a stored date.
             d->SetDefaultToday(true);
             d->SetDate(EncodeDate(1950, 6, 15));
         },
         {"Day.Date", "Day.Text", "Day.YearDigits", "Day.DefaultToday", "Day.BlanksChar"},
         [](TForm* f) {
             auto* d = Named<TDateEdit>(f, "Day");
             EXPECT_EQ(d->Text(), "15/06/1950");
             EXPECT_EQ(d->GetDate(), EncodeDate(1950, 6, 15));
             // The four nines at the end of the date part follow from dyFour, and the last field
             // is the blanks character set above, so this one string confirms both settings.
             EXPECT_EQ(d->EditMask(), "!99/99/9999;1;_");
         }},
        {"date edit: empty, reading as today",
         [](TForm* f) { PutOn<TDateEdit>(f, "Day"); },
         [](TForm* f) {
             auto* d = Named<TDateEdit>(f, "Day");
             d->SetYearDigits(dyFour);
             d->SetDefaultToday(true);
             // The text is cleared last, after the default is on, which leaves an edit with no
             // date of its own.
             d->SetText("");
         },
         {"Day.Date", "Day.Text", "Day.YearDigits", "Day.DefaultToday"},
         [](TForm* f) {
             auto* d = Named<TDateEdit>(f, "Day");
             EXPECT_FALSE(d->TextStored());
             // Today is asked for at the time of the check, not remembered from the save, because
             // an empty edit reads as the current day.
             EXPECT_EQ(d->GetDate(), Today());
         }},
        {"spin edit: a hexadecimal value with its text",
         [](TForm* f) { PutOn<TUxSpinEdit>(f, "Spin"); },
         [](TForm* f) {
             auto* s = Named<TUxSpinEdit>(f, "Spin");
             // The value type decides how the number is written: 255 becomes FF. That text is no
             // decimal number, so it can only be read back rightly as hexadecimal, even when its
             // line comes before the ValueType line.
             s->SetValueType(vtHex);
             s->SetMaxValue(4095);
             s->SetValue(255);
         },
         {"Spin.Value", "Spin.Text", "Spin.ValueType", "Spin.MaxValue"},
         [](TForm* f) {
             auto* s = Named<TUxSpinEdit>(f, "Spin");
             EXPECT_EQ(s->Value(), 255);
             EXPECT_EQ(s->Text(), "FF");
         }},
        {"progress bar: a position and range beyond the fresh range",
         [](TForm* f) { PutOn<TProgressBar>(f, "Progress"); },
         [](TForm* f) {
             auto* p = Named<TProgressBar>(f, "Progress");
             // The maximum is raised first so that the minimum of 200 has room below it, and the
             // position follows once 450 lies between 200 and 500. The restore gets no such help,
             // since its lines come in any order.
             p->SetMax(500);
             p->SetMin(200);
             p->SetPosition(450);
         },
         {"Progress.Position", "Progress.Min", "Progress.Max"},
         [](TForm* f) {
             auto* p = Named<TProgressBar>(f, "Progress");
             EXPECT_EQ(p->Min(), 200);
             EXPECT_EQ(p->Max(), 500);
             EXPECT_EQ(p->Position(), 450);
         }},
        {"colour selector: SelColor before NumColors",
         [](TForm* f) { PutOn<TColSel>(f, "Colours"); },
         [](TForm* f) {
             auto* c = Named<TColSel>(f, "Colours");
             // The count goes first because the colour chosen next is number 20 and has to be
             // among the colours on offer.
             c->SetNumColors(30);
             c->SetSelColor(0xA4A0A0);  // the twentieth colour
         },
         {"Colours.SelColor", "Colours.NumColors"},
         [](TForm* f) {
             auto* c = Named<TColSel>(f, "Colours");
             EXPECT_EQ(c->NumColors(), 30);
             EXPECT_EQ(c->GetSelColor(), 0xA4A0A0);
             // The index counts from 1, so the twentieth colour has index 20. Checking it beside
             // the colour shows that the selection points at the right cell and not merely at a
             // kept colour value.
             EXPECT_EQ(c->SelIndex(), 20);
         }},
        {"surface plot: a range and colour scale that meet the fresh ones",
         [](TForm* f) { PutOn<TPlot3D>(f, "Plot"); },
         [](TForm* f) {
             auto* p = Named<TPlot3D>(f, "Plot");
             // Each high end moves before its low end, so the new low meets the new high and not
             // the fresh one: 1 under 2, and 200 under 420.
             p->SetRangeHighX(2);
             p->SetRangeLowX(1);
             p->SetColorScaleHigh(420);
             p->SetColorScaleLow(200);
         },
         {"Plot.RangeXLow", "Plot.RangeXHigh", "Plot.ColorScaleLow", "Plot.ColorScaleHigh"},
         [](TForm* f) {
             auto* p = Named<TPlot3D>(f, "Plot");
             EXPECT_EQ(p->RangeXLow(), 1);
             EXPECT_EQ(p->RangeXHigh(), 2);
             EXPECT_EQ(p->ColorScaleLow(), 200);
             EXPECT_EQ(p->ColorScaleHigh(), 420);
         }},
        {"level bar: a position and range beyond the fresh range",
         [](TForm* f) { PutOn<TGvLevelBar>(f, "Bar"); },
         [](TForm* f) {
             auto* b = Named<TGvLevelBar>(f, "Bar");
             b->SetMaxValue(500);
             b->SetMinValue(200);
             b->SetPosition(450);
         },
         {"Bar.Position", "Bar.MinValue", "Bar.MaxValue"},
         [](TForm* f) {
             auto* b = Named<TGvLevelBar>(f, "Bar");
             EXPECT_EQ(b->MinValue(), 200);
             EXPECT_EQ(b->MaxValue(), 500);
             EXPECT_EQ(b->Position(), 450);
         }},
        {"dial meter: a position and range beyond the fresh range",
         [](TForm* f) { PutOn<TGvAngularMeter>(f, "Meter"); },
         [](TForm* f) {
             auto* m = Named<TGvAngularMeter>(f, "Meter");
             m->SetMaxValue(250);
             m->SetMinValue(150);
             m->SetPosition(200);
         },
         {"Meter.Position", "Meter.MinValue", "Meter.MaxValue"},
         [](TForm* f) {
             auto* m = Named<TGvAngularMeter>(f, "Meter");
             EXPECT_EQ(m->MinValue(), 150);
             EXPECT_EQ(m->MaxValue(), 250);
             EXPECT_EQ(m->Position(), 200);
         }},
        {"number edit: a range above the fresh one, and a value with its decimals",
         [](TForm* f) { PutOn<TGvNumEdit>(f, "Number"); },
         [](TForm* f) {
             auto* n = Named<TGvNumEdit>(f, "Number");
             // The limits and the decimals are in place before the value, so 12345.678 falls
             // between 10000 and 20000 and keeps its three places.
             n->SetMaxValue(20000);
             n->SetMinValue(10000);
             n->SetDecimals(3);
             n->SetValue(12345.678);
         },
         {"Number.MinValue", "Number.Value", "Number.Decimals", "Number.MaxValue"},
         [](TForm* f) {
             auto* n = Named<TGvNumEdit>(f, "Number");
             EXPECT_EQ(n->MinValue(), 10000);
             EXPECT_EQ(n->MaxValue(), 20000);
             // The text is checked instead of the value because it proves the number and its three
             // decimals at once.
             EXPECT_EQ(n->Text(), "12345.678");
         }},
    };
    return cases;
}

// Adds a fixed date format to the round-trip fixture. ShortDateFormat and DateSeparator are
// globals shared by the whole test program, so each test has to hand them back as it found them.
class StoredDependentValues : public StoredPropsRoundTrip {
protected:
    // The system's short date with two-digit years, as the date edit's case wants.
    void SetUp() override {
        StoredPropsRoundTrip::SetUp();
        shortDate_ = ShortDateFormat;
        separator_ = DateSeparator;
        ShortDateFormat = "dd/mm/yy";
        DateSeparator = '/';
        // Called after both globals are set, so that the date utilities work with the new format;
        // TearDown repeats the call after putting the old values back, for the same reason.
        InitDateUtil();
    }
    // Undoes SetUp in reverse: the date settings first, the base fixture last.
    void TearDown() override {
        ShortDateFormat = shortDate_;
        DateSeparator = separator_;
        InitDateUtil();
        StoredPropsRoundTrip::TearDown();
    }

private:
    AnsiString shortDate_;
    char separator_ = '/';
};

// Each route restores the component as a form is loaded, whether the form's storage
// restores its list or a property storage the properties of the one component.
TEST_F(StoredDependentValues, ComeBackInEveryOrderOfTheLines) {
    for (const Route route : {Route::FormStorage, Route::OneObject}) {
        SCOPED_TRACE(route == Route::FormStorage ? "by the form's storage" : "by a storage on the component");
        for (const DependentCase& c : Cases()) {
            SCOPED_TRACE(c.what);
            // The case's own check is wrapped so that every order also proves that loading has
            // ended. A component still marked as loading would not have been settled, even if its
            // values happened to look right.
            ExpectEveryOrderComesBack(
                c.place, c.set, c.lines,
                [&c](TForm* fresh) {
                    c.check(fresh);
                    // Goes through every component on the form, not just the one in the stored
                    // lines, and prints the name of one left loading.
                    for (int i = 0; i < fresh->ComponentCount(); ++i)
                        EXPECT_FALSE(fresh->Components(i)->IsLoading()) << fresh->Components(i)->Name().str();
                },
                route);
        }
    }
}

// A line naming a property the component does not publish is passed over, on saving
// and on restoring, and the lines beside it work as before.
TEST_F(StoredDependentValues, ALineNamingNoPublishedPropertyIsPassedOver) {
    // The unknown name stands in the middle, so the Position line after it shows that the work
    // goes on past it.
    const std::vector<std::string> lines = {"Meter.MinValue", "Meter.NoSuchSetting", "Meter.Position"};
    auto first = MakeForm([](TForm* f) { PutOn<TGvAngularMeter>(f, "Meter"); });
    Named<TGvAngularMeter>(first.get(), "Meter")->SetMinValue(40);
    Named<TGvAngularMeter>(first.get(), "Meter")->SetPosition(60);
    Save(first.get(), lines);
    // The stored key is the line with its dot turned into an underscore. An empty result means
    // that nothing was kept for the unknown name.
    EXPECT_EQ(Stored("Meter_NoSuchSetting"), "");
    auto fresh = MakeForm([](TForm* f) { PutOn<TGvAngularMeter>(f, "Meter"); });
    Restore(fresh.get(), lines);
    EXPECT_EQ(Named<TGvAngularMeter>(fresh.get(), "Meter")->MinValue(), 40);
    EXPECT_EQ(Named<TGvAngularMeter>(fresh.get(), "Meter")->Position(), 60);
}

// A control on its parent's font and colour stays on them, in either order of the
// lines, though the parent's font and colour changed since the save.
TEST_F(StoredDependentValues, AControlOnItsParentsFontFollowsTheParentItIsRestoredOn) {
    // The list has each value before the flag that ties it to the parent, and the reversed run has
    // the flag first. In that run a stored font or colour applied after its flag could cut the
    // tie.
    const std::vector<std::string> lines = {"Spin.Font", "Spin.ParentFont", "Spin.Color", "Spin.ParentColor"};
    auto first = MakeForm([](TForm* f) { PutOn<TUxSpinEdit>(f, "Spin")->SetParentColor(true); });
    Save(first.get(), lines);
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "lines reversed" : "lines in list order");
        auto fresh = MakeForm([](TForm* f) {
            // The new parent gets its font and colour before the edit is placed, and the checks
            // below expect these values, size 14 and 0x00336699. A stored font or colour that won
            // over the parent would show up there.
            f->Font()->SetSize(14);
            f->SetColor(0x00336699);
            PutOn<TUxSpinEdit>(f, "Spin");
        });
        std::vector<std::string> order = lines;
        if (reversed) std::reverse(order.begin(), order.end());
        Restore(fresh.get(), order);
        auto* spin = Named<TUxSpinEdit>(fresh.get(), "Spin");
        EXPECT_TRUE(spin->ParentFont());
        EXPECT_EQ(spin->Font()->Size(), 14);
        EXPECT_TRUE(spin->ParentColor());
        EXPECT_EQ(spin->Color(), 0x00336699);
    }
}

// A chart, a gauge and an editor restored from their whole published lists, in
// list order and reversed: every value comes back.
TEST_F(StoredDependentValues, WholePublishedListsComeBackInEitherOrder) {
    // Only some properties are changed, while the whole published list is saved and restored, so
    // values left at their defaults have to come back as well.
    ExpectWholeListComesBack([](TForm* f) { PutOn<TXYChart>(f, "Chart"); },
                             [](TForm* f) {
                                 auto* c = Named<TXYChart>(f, "Chart");
                                 c->SetLRim(64);
                                 c->SetGridStyle(gsDotLines);
                                 c->SetChartCaption("Power");
                                 c->SetShadowColor(0x00404040);
                                 // High end, low end, then logarithmic, in the same order as in
                                 // the case table, so that the range is positive and complete
                                 // before the scale changes.
                                 c->GetScalePropsY1()->SetRangeHigh(7500.5);
                                 c->GetScalePropsY1()->SetRangeLow(1000);
                                 c->GetScalePropsY1()->SetLogAx(true);
                                 c->GetScalePropsX2()->SetMinRngDiff(0.5);
                                 c->CrossHairSetPos(2, 3.5, -1.25);
                             },
                             "Chart");
    ExpectWholeListComesBack([](TForm* f) { PutOn<TGvAngularMeter>(f, "Meter"); },
                             [](TForm* f) {
                                 auto* m = Named<TGvAngularMeter>(f, "Meter");
                                 // The range is widened from the top and then narrowed from below,
                                 // so that 200 is inside 150 to 250 when the position is set.
                                 m->SetMaxValue(250);
                                 m->SetMinValue(150);
                                 m->SetPosition(200);
                                 m->SetDecimals(1);
                                 m->SetAngle(120);
                                 m->SetPercent1(30);
                                 m->SetCaption("rpm");
                             },
                             "Meter");
    ExpectWholeListComesBack([](TForm* f) { PutOn<TUxSpinEdit>(f, "Spin"); },
                             [](TForm* f) {
                                 auto* s = Named<TUxSpinEdit>(f, "Spin");
                                 // The float type comes before the fractional settings: neither
                                 // the increment of 0.25 nor the value 123.456 would fit an
                                 // integer edit.
                                 s->SetValueType(vtFloat);
                                 s->SetDecimal(3);
                                 s->SetMinValue(-5);
                                 s->SetMaxValue(500);
                                 s->SetIncrement(0.25L);
                                 s->SetValue(123.456L);
                                 s->SetArrowKeys(false);
                             },
                             "Spin");
    ExpectWholeListComesBack([](TForm* f) { PutOn<TColSel>(f, "Colours"); },
                             [](TForm* f) {
                                 auto* c = Named<TColSel>(f, "Colours");
                                 c->SetNumColors(30);
                                 // Needs the 30 colours set above, as this is the twentieth.
                                 c->SetSelColor(0xA4A0A0);
                                 c->SetColorBarWidth(24);
                             },
                             "Colours");
}

}  // namespace
