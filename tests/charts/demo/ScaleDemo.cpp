// Axis scales on a window: linear 0..100 below, logarithmic 1..1000 with intermediate
// ticks above, a reversed 100..0 on the left, an hour of time labels on the right,
// and ten days of dates across the middle.
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/runtime/DateTime.h"
#include "charts/Scale.h"

namespace {

class TScaleDemo : public TForm {
public:
    explicit TScaleDemo(TComponent* AOwner) : TForm(AOwner) {
        BeginLoading();
        SetName("ScaleDemo");
        SetCaption("Axis scales");
        SetClientWidth(640);
        SetClientHeight(480);
        SetColor(clBtnFace);
        Add(sctXB, 100, 380, 440, 80, 0, 100, "Linear 0..100");
        TScale* log = Add(sctXT, 100, 20, 440, 80, 1, 1000, "Logarithmic 1..1000");
        log->SetLogarithmic(true);
        log->SetMinTicks(4);
        Add(sctYL, 10, 20, 80, 440, 100, 0, "Reversed");
        TScale* time = Add(sctYR, 540, 20, 95, 440, 0, 3600, "Time");
        time->SetLabelType(ftTime);
        TScale* dates = Add(sctXB, 100, 200, 440, 80, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 11), "Dates");
        dates->SetLabelType(ftDateTime);
        dates->SetFrameStyle(fsRaised);
        EndLoading();
    }

private:
    TScale* Add(TScaleType type, int left, int top, int width, int height, double low, double high,
                const char* caption) {
        auto* s = new TScale(this);
        s->SetParent(this);
        s->SetBounds(left, top, width, height);
        s->SetScaleType(type);
        s->SetRange(low, high);
        s->SetCaption(caption);
        s->SetColorBackGnd(clWhite);
        // captions centred under the x scales, in the bottom margin of the y scales
        const bool horizontal = type == sctXB || type == sctXT;
        s->SetCaptionAnchor(horizontal ? uaSclCenter : uaSclBotRgt);
        s->SetCaptionPosX(horizontal ? 0 : type == sctYL ? 8 : -40);
        s->SetCaptionPosY(type == sctXT ? 30 : 2);
        return s;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    TScaleDemo* demo = nullptr;
    Application->CreateForm(demo);
    Application->Run();
    return 0;
}
