#include "link/InjectionMapWindow.h"

#include "bench/WindowDesign.h"

TForm16::TForm16(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form16", "3D Injection Map", bsSingle, 737, 600});
    EndLoading();
}
