// A fuel map of 80 x 10 cells as a 3-D surface, to rotate with the left mouse button
// (zel_plot3d_demo). The caption shows the view angles and the cell under the mouse.
#include <cmath>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/runtime/Numbers.h"
#include "charts/Plot3D.h"

namespace {

// Fills a grid with a computed surface, sets the plot's ranges, colours and view, and then lets it
// paint. From there on the mouse callback drives the form: it stores the text for the cell under
// the mouse and rebuilds the caption from that text and the plot's current view angles.
class TPlot3DDemo : public TForm {
public:
    explicit TPlot3DDemo(TComponent* AOwner) : TForm(AOwner) {
        SetName("Plot3DDemo");
        SetClientWidth(670);
        SetClientHeight(520);
        plot_ = new TPlot3D(this);
        plot_->SetName("plot");
        plot_->SetParent(this);
        plot_->SetBounds(10, 10, 650, 500);
        // Holds painting back until the grid and the settings are complete; the matching call with
        // false comes after the last of them.
        plot_->SetSuppressPaint(true);
        TMatrix* grid = plot_->GridMat();
        grid->Resize(80, 10);
        // Cells count from 1, column first.
        for (int c = 1; c <= 80; ++c)
            for (int r = 1; r <= 10; ++r) {
                const double rpm = c / 80.0, load = r / 10.0;
                // At column 40, row 10 this is about 2 + 10 + 0.75 = 12.75, inside the z range of
                // 0 to 14 set below.
                grid->SetVal(c, r, 2.0 + 10.0 * load * (0.6 + 0.4 * std::sin(rpm * 3.1)) + 1.5 * rpm);
            }
        plot_->SetRange(800, 8700, 0, 100, 0, 14);
        plot_->SetColorScaleLow(2);
        plot_->SetColorScaleHigh(14);
        plot_->SetColorCodingMode(ccmThreeColors);
        plot_->SetColorLow(clBlue);
        plot_->SetColorMid(clLime);
        plot_->SetColorHigh(clRed);
        plot_->SetDecPlaceX(0);
        plot_->SetDecPlaceY(0);
        plot_->SetDecPlaceZ(-2);
        plot_->SetViewAngles(60, 235);
        plot_->SetMagnify(0.85);
        plot_->OnMouseMoveOverPlot = [this](TObject*, bool over, TShiftState, int c, int r) {
            // Off the plot the text is emptied, so the caption does not keep the last cell.
            cell_ = over ? " - cell " + AnsiString(c) + ", " + AnsiString(r) : AnsiString();
            ShowState();
        };
        plot_->SetSuppressPaint(false);
        ShowState();
    }

private:
    void ShowState() {
        SetCaption("Fuel map: x " + AnsiString(RoundToInt(plot_->ViewAngleX())) + ", z " +
                   AnsiString(RoundToInt(plot_->ViewAngleZ())) + cell_);
    }
    TPlot3D* plot_ = nullptr;
    AnsiString cell_;
};

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    TPlot3DDemo* demo = nullptr;
    Application->CreateForm(demo);
    Application->Run();
    return 0;
}
