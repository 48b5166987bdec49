#include "files/ConversionWindow2.h"

#include "bench/WindowDesign.h"

TForm10::TForm10(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form10", "Analog channels 6-10 conversion values", bsDialog, 760, 520});
    EndLoading();
}
