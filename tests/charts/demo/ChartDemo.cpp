// A 2-D chart on a window, to zoom with the mouse: a damped wave of 100,000 line
// items with marks, a box label and a cross-hair. Drag a window with the left button
// to zoom into it (the axes keep their direction); "Zoom back" walks back through the zoom history one state a click.
// The chart stretches with the window, which keeps between 400 x 300 and 1200 x 900.
#include <cmath>

#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Forms.h"
#include "charts/XYChart.h"

namespace {

class TChartDemo : public TForm {
public:
    explicit TChartDemo(TComponent* AOwner) : TForm(AOwner) {
        SetName("ChartDemo");
        SetCaption("Chart");
        SetClientWidth(820);
        SetClientHeight(560);
        Constraints()->SetMinWidth(400);
        Constraints()->SetMinHeight(300);
        Constraints()->SetMaxWidth(1200);
        Constraints()->SetMaxHeight(900);
        chart_ = new TXYChart(this);
        chart_->SetName("chart");
        chart_->SetParent(this);
        chart_->SetBounds(10, 10, 800, 500);
        chart_->SetAnchors({akLeft, akTop, akRight, akBottom});
        chart_->SetChartCaption("Damped wave");
        chart_->SetGridStyle(gsDotLines);
        chart_->SetGridCol(clSilver);
        chart_->GetScalePropsX1()->SetCaption("t");
        chart_->GetScalePropsY1()->SetCaption("y");
        chart_->SetDataCol(clBlue);
        constexpr int kPoints = 100000;
        chart_->MoveTo(0, 1);
        for (int i = 1; i < kPoints; ++i) {
            const double t = i * 20.0 / kPoints;
            chart_->DrawTo(t, std::exp(-t / 6) * std::cos(3 * t));
        }
        chart_->SetDataCol(clRed);
        for (int k = 0; k <= 20; k += 2) chart_->MarkAt(k, std::exp(-k / 6.0) * std::cos(3.0 * k), 4);
        chart_->SetRange(1, 0, -1.2, 20, 1.2);
        const int label = chart_->AddTextLabel(10, 0.8, clMaroon, "100,000 lines", 0);
        chart_->GetFTextLabel(label)->SetTxtLblMode(tlBox);
        chart_->CrossHairSetup(1, clGreen, chBoth, psDot, 1);
        chart_->CrossHairSetPos(1, 5, 0);
        chart_->SetMouseAction(maZoomWindPos);
        chart_->OnZoomPan = [this](TObject*) { back_ = 0; };
        chart_->ShowGraf();
        auto* back = new TButton(this);
        back->SetParent(this);
        back->SetName("zoomback");
        back->SetCaption("Zoom back");
        back->SetBounds(10, 520, 120, 30);
        back->SetAnchors({akLeft, akBottom});
        back->OnClick = [this](TObject*) { chart_->ZoomHistory(--back_); };
    }

private:
    TXYChart* chart_ = nullptr;
    int back_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    TChartDemo* demo = nullptr;
    Application->CreateForm(demo);
    Application->Run();
    return 0;
}
