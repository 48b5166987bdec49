#include "bench/MainTestScreen.h"

#include "bench/WindowDesign.h"

TForm12::TForm12(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyLiveScreenDesign(*this, "Form12");
    EndLoading();
}

void draw_channel_bar(std::uint16_t, int) {}
void setup_speedo_screen() {}
void draw_speedo_lambda_labels() {}
void clear_speedo_rect() {}
void clear_speedo_prompt() {}
int draw_throttle_box() { return 0; }
