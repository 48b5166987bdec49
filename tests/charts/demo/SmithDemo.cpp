// The chart suite's smaller components on one window: a Smith chart with the locus
// of a series RLC load over frequency, a numeric label showing the reflection
// magnitude of the point under the mouse, and a colour selector that sets the
// locus colour (open the list to choose; with the mouse on the bar of an editable
// line, the colour dialog opens instead).
#include <cmath>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "charts/ColSel.h"
#include "charts/NumLab.h"
#include "charts/SmithChart.h"

namespace {

class TSmithDemo : public TForm {
public:
    explicit TSmithDemo(TComponent* AOwner) : TForm(AOwner) {
        SetName("SmithDemo");
        SetCaption("Smith chart");
        SetClientWidth(720);
        SetClientHeight(660);
        chart_ = new TSmithChart(this);
        chart_->SetName("smith");
        chart_->SetParent(this);
        chart_->SetBounds(10, 10, 600, 600);
        chart_->SetChartCaption("Series RLC load");
        chart_->SetMouseAction(maPan);
        label_ = new TNumLab(this);
        label_->SetName("gamma");
        label_->SetParent(this);
        label_->SetBounds(10, 620, 260, 28);
        label_->SetLeftSpace(70);
        label_->SetLabWidth(100);
        label_->SetLeftText("|Gamma|");
        label_->SetRightText("mouse");
        label_->SetDecP(3);
        colours_ = new TColSel(this);
        colours_->SetName("colours");
        colours_->SetParent(this);
        colours_->SetBounds(290, 622, 180, 24);
        colours_->LoadBasicVGAPalette();
        colours_->SetArrayAllowEdit(13, true);
        colours_->SetSelColor(clBlue);
        colours_->OnChange = [this](TObject*) { DrawLocus(); };
        chart_->OnMouseMoveInChart = [this](TObject*, bool in, TShiftState, double x, double y) {
            if (in) label_->SetLabValue(std::hypot(x, y));
        };
        DrawLocus();
    }

private:
    void DrawLocus() {
        chart_->ClearGraf();
        chart_->SetDataCol(colours_->GetSelColor());
        chart_->SetLineWid(2);
        for (int i = 0; i <= 400; ++i) {
            const double w = std::pow(10.0, -1 + 2 * i / 400.0);  // relative frequency 0.1 .. 10
            const double r = 0.4, x = 1.5 * w - 1.0 / (1.5 * w);
            const double u = zel::CalcReflectionReal(r, x), v = zel::CalcReflectionImag(r, x);
            if (i == 0) chart_->MoveTo(u, v);
            else chart_->DrawTo(u, v);
        }
        chart_->SetDataCol(clRed);
        chart_->MarkAt(zel::CalcReflectionReal(0.4, 0), zel::CalcReflectionImag(0.4, 0), 4);
        chart_->ShowGraf();
    }

    TSmithChart* chart_ = nullptr;
    TNumLab* label_ = nullptr;
    TColSel* colours_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    TSmithDemo* demo = nullptr;
    Application->CreateForm(demo);
    Application->Run();
    return 0;
}
