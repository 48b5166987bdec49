#include "link/InjectionLinkWindow.h"

#include "bench/WindowDesign.h"

TForm15::TForm15(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form15", " Kelmiq Injection Link   Ver. 1.1", bsSingle, 1024, 768});
    EndLoading();
}
