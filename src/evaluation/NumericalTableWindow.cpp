#include "evaluation/NumericalTableWindow.h"

#include "bench/WindowDesign.h"

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form3", "Numerical graph representation", bsSingle, 692, 552});
    EndLoading();
}
