#pragma once
// The large 3-D injection map (TForm16, "3D Injection Map"): the map of the link
// window as af_grid holds it, filled each time the window is shown; the mouse turns
// and zooms it.
#include "platform/framework/Forms.h"

class TButton;
class TPlot3D;

class TForm16 : public TForm {
public:
    explicit TForm16(TComponent* AOwner);

    TPlot3D* plot3d2 = nullptr;
    TButton* close16 = nullptr;

    void FormShow(TObject* Sender);
    void close16Click(TObject* Sender);
};

// Fills plot3d2 from the link window's map.
void fill_injection_plot();
