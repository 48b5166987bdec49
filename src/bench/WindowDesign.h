#pragma once
// The design properties of a window that its construction sets first: name, caption,
// border, placement and client size. Windows whose contents come later carry just
// these.
#include "platform/framework/Forms.h"

class TGvAngularMeter;
class TGvLevelBar;
class TCanvas;
class TImage;

namespace bench {

struct WindowDesign {
    const char* name;
    const char* caption;
    TFormBorderStyle border;
    int clientWidth;
    int clientHeight;
    TPosition position = poScreenCenter;
};

// Sets the design on a window that is loading (between BeginLoading and EndLoading).
void ApplyWindowDesign(TCustomForm& form, const WindowDesign& design);

// The live test screens: no border, black, always on top, 1024 x 768.
void ApplyLiveScreenDesign(TCustomForm& form, const char* name);

// A control of a live screen at its design place, owned by and placed on the screen.
template <class T>
T* PlaceOnScreen(TCustomForm* screen, const char* name, int left, int top, int width, int height) {
    auto* control = new T(screen);
    control->SetName(name);
    control->SetParent(screen);
    control->SetBounds(left, top, width, height);
    return control;
}
// A hidden picture of a live screen (a background or the start picture).
TImage* PlaceHiddenImage(TCustomForm* screen, const char* name, int left, int top, int width, int height);
// A small dial of a live screen in the row of dials at y 394: 0..100 without decimals,
// a 300-degree scale, bold yellow labels; the program draws its needle.
TGvAngularMeter* PlaceSmallDial(TCustomForm* screen, const char* name, int left);
// The speedometer of a live screen at the left: 0..300 in 150 ticks, blue to 7 %, then
// green; the program draws its needle.
TGvAngularMeter* PlaceSpeedometer(TCustomForm* screen);
// The rpm meter of a live screen at the right: 0..160 over 320 degrees, red from 90 %;
// the program draws its needle.
TGvAngularMeter* PlaceRpmMeter(TCustomForm* screen);
// Draws the meter's hub again on its screen's canvas (a paint box over the whole
// screen): the program's needles start at the meters' centres, and erasing one in
// black takes a line out of the hub. The canvas's pen and brush stay as they were.
void MendMeterHub(TCanvas* screenCanvas, const TGvAngularMeter& meter);
// A level bar of a live screen, 16 pixels wide, in lime, yellow and red.
TGvLevelBar* PlaceLevelBar(TCustomForm* screen, const char* name, int left, int top, int height);

}  // namespace bench
