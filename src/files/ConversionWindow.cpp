#include "files/ConversionWindow.h"

#include "bench/WindowDesign.h"

TForm8::TForm8(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form8", "Analog channels 1-5 conversion values", bsDialog, 760, 520});
    EndLoading();
}
