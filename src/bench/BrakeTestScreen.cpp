#include "bench/BrakeTestScreen.h"

#include "bench/WindowDesign.h"

TForm17::TForm17(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyLiveScreenDesign(*this, "Form17");
    EndLoading();
}
