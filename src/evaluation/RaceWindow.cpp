#include "evaluation/RaceWindow.h"

#include "bench/WindowDesign.h"

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form4", "Race", bsSingle, 800, 420});
    EndLoading();
}
