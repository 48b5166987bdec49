/*
 * Builds a fixed-size window with one 3-D plot and a close button, and copies the link window's
 * map into the plot. Showing the window triggers the copy, so the plot is refreshed at each
 * opening.
 */
#include "link/InjectionMapWindow.h"

#include "bench/WindowDesign.h"
#include "link/InjectionLinkWindow.h"
#include "platform/framework/Button.h"
#include "state/WindowPointers.h"
#include "charts/Plot3D.h"

TForm16::TForm16(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form16", "3D Injection Map", bsSingle, 737, 600});
    plot3d2 = bench::PlaceOnScreen<TPlot3D>(this, "plot3d2", 8, 8, 721, 546);
    DesignInjectionPlot(*plot3d2, 1.0);
    close16 = bench::PlaceOnScreen<TButton>(this, "close16", 737 - 8 - 110, 562, 110, 30);
    close16->SetCaption("Close Window");
    close16->OnClick = [this](TObject* Sender) { close16Click(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    EndLoading();
}

void TForm16::FormShow(TObject*) { fill_injection_plot(); }

void TForm16::close16Click(TObject*) { Close(); }

void fill_injection_plot() {
    if (Form15 == nullptr || Form16 == nullptr) return;
    // An empty result from the link window leaves the plot as it was.
    if (const auto fill = Form15->PlotOfGrid(true)) ApplyPlotFill(*Form16->plot3d2, *fill);
}
