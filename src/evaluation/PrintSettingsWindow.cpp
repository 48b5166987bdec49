#include "evaluation/PrintSettingsWindow.h"

#include "bench/WindowDesign.h"

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form5", "Choose number of remarklines to print", bsDialog, 560, 260});
    EndLoading();
}
