#include "bench/MainTestScreen.h"

#include "bench/WindowDesign.h"

TForm12::TForm12(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyLiveScreenDesign(*this, "Form12");
    EndLoading();
}
