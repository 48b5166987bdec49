#include "files/LeftScaleWindow.h"

#include "bench/WindowDesign.h"

TForm6::TForm6(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form6", "Set left scale values", bsDialog, 900, 560});
    EndLoading();
}
