#include "bench/DisplaySetupWindow.h"

#include "bench/WindowDesign.h"

TForm13::TForm13(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form13", "Setup for 1024 Speedo screen", bsDialog, 900, 600});
    EndLoading();
}
