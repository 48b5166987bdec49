#include "bench/WindowDesign.h"

#include "gauges/GvAngularMeter.h"
#include "gauges/GvLevelBar.h"
#include "platform/framework/Image.h"
#include "platform/graphics/Canvas.h"

namespace bench {

void ApplyWindowDesign(TCustomForm& form, const WindowDesign& design) {
    form.SetName(design.name);
    form.SetCaption(design.caption);
    form.SetBorderStyle(design.border);
    if (design.border == bsDialog || design.border == bsSingle) form.SetBorderIcons({biSystemMenu});
    form.SetPosition(design.position);
    form.SetClientWidth(design.clientWidth);
    form.SetClientHeight(design.clientHeight);
}

void ApplyLiveScreenDesign(TCustomForm& form, const char* name) {
    ApplyWindowDesign(form, WindowDesign{name, "", bsNone, 1024, 768, poScreenCenter});
    form.SetColor(clBlack);
    form.SetFormStyle(fsStayOnTop);
}

TImage* PlaceHiddenImage(TCustomForm* screen, const char* name, int left, int top, int width, int height) {
    auto* image = PlaceOnScreen<TImage>(screen, name, left, top, width, height);
    image->SetVisible(false);
    return image;
}

TGvAngularMeter* PlaceSmallDial(TCustomForm* screen, const char* name, int left) {
    auto* dial = PlaceOnScreen<TGvAngularMeter>(screen, name, left, 394, 249, 225);
    dial->SetMaxValue(100);
    dial->SetDecimals(0);
    dial->SetAngle(30);
    dial->SetAngleOffset(300);
    dial->SetRadius(126);
    dial->SetNeedleLength(0);
    // The dials stand closer together than their labels reach at the default offset:
    // nearer the scale the side labels clear the neighbouring dials and the top one
    // clears the big meters above.
    dial->SetLabelsOffset(18);
    // The dials' frames overlap: a dial paints only its scale, so that a long label at
    // a dial's side (a range up to 8000) is not covered by its neighbour's background.
    dial->SetTransparent(true);
    dial->LabelsFont()->SetName("Arial");
    dial->LabelsFont()->SetStyle(TFontStyles() << fsBold);
    dial->LabelsFont()->SetColor(clYellow);
    return dial;
}

TGvAngularMeter* PlaceSpeedometer(TCustomForm* screen) {
    auto* meter = PlaceOnScreen<TGvAngularMeter>(screen, "speedometer", 22, 49, 351, 365);
    meter->SetMaxValue(300);
    meter->SetTicks(150);
    meter->SetTicksEnlarge(5);
    meter->SetColorZone1(clBlue);
    meter->SetColorZone2(clGreen);
    meter->SetColorZone3(clGreen);
    meter->SetPercent1(7);
    meter->SetPercent2(93);
    meter->SetLabels(15);
    // Whole numbers: a label with two decimals is wider than the room between the
    // scale and the meter's right edge (and the run number's box beside it).
    meter->SetDecimals(0);
    meter->SetNeedleLength(0);
    return meter;
}

TGvAngularMeter* PlaceRpmMeter(TCustomForm* screen) {
    auto* meter = PlaceOnScreen<TGvAngularMeter>(screen, "rpmmeter", 391, 44, 390, 365);
    meter->SetMaxValue(160);
    meter->SetAngleOffset(320);
    meter->SetRadius(186);
    meter->SetSpacing(55);
    meter->SetTicks(160);
    meter->SetColorZone2(clRed);
    meter->SetPercent1(90);
    meter->SetPercent2(0);
    meter->SetLabels(16);
    meter->SetNeedleLength(0);
    return meter;
}

void MendMeterHub(TCanvas* screenCanvas, const TGvAngularMeter& meter) {
    TPen* pen = screenCanvas->Pen();
    TBrush* brush = screenCanvas->Brush();
    const TColor penColour = pen->Color(), brushColour = brush->Color();
    const TBrushStyle brushStyle = brush->Style();
    meter.DrawHub(screenCanvas, TPoint{meter.Left(), meter.Top()});
    pen->SetColor(penColour);
    brush->SetColor(brushColour);
    brush->SetStyle(brushStyle);
}

TGvLevelBar* PlaceLevelBar(TCustomForm* screen, const char* name, int left, int top, int height) {
    auto* bar = PlaceOnScreen<TGvLevelBar>(screen, name, left, top, 16, height);
    bar->Palette1()->SetHigh(clLime);
    bar->Palette2()->SetHigh(clYellow);
    bar->Palette3()->SetHigh(clRed);
    return bar;
}

}  // namespace bench
