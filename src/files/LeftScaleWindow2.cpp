#include "files/LeftScaleWindow2.h"

#include "bench/WindowDesign.h"

TForm11::TForm11(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form11", "Set left scale values", bsDialog, 900, 560});
    EndLoading();
}
