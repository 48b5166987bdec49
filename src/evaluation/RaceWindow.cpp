/*
 * Builds the race window and replays up to four evaluated runs as bikes on a scrolling road. The
 * start button reads both speed fields, StartRace empties and reloads the lanes, and RaceFrame is
 * then called until it returns false. Each frame is put together on drawbox1, road first and bikes
 * after, since the road copy covers the frame before it; the finished picture then goes to
 * racebox1. The sprites, the lanes in replay_ and roadOffset_ carry the state between frames, so
 * StartRace must come before the first RaceFrame.
 */
#include "evaluation/RaceWindow.h"

#include <span>

#include "bench/WindowDesign.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/RacePictures.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Image.h"
#include "platform/framework/Label.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Panel.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/kernel/Clock.h"
#include "platform/runtime/Format.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TextNumbers.h"

using bench::PlaceOnScreen;

namespace {

// Top edge of the bike in each lane; with bikes 50 high the last ends at 162 + 50 = 212, inside
// the road's 215.
constexpr int kBikeRows[4] = {0, 53, 105, 162};
// TColor holds blue, green and red from the high byte down, so these are red, cyan, green and
// magenta. They equal kSlotColors of the result graph, which gives a bike the colour of its slot's
// curve.
constexpr TColor kBikeColors[4] = {0x0000FF, 0xFFFF00, 0x00FF00, 0xFF00FF};
constexpr int kFrameMilliseconds = 50;
const TRect kRaceArea{0, 0, evaluation::kRoadWidth, evaluation::kRoadHeight};

// Sets the copy mode itself because draw_race_sprite leaves its destination at SRCPAINT, which
// would OR the road onto the old frame.
void CopyWhole(TCanvas* destination, TCanvas* source) {
    destination->SetCopyMode(SRCCOPY);
    destination->CopyRect(kRaceArea, source, kRaceArea);
}

TLabel* PlaceLabel(TForm4* form, TWinControl* parent, const char* name, const char* caption, int left, int top) {
    auto* label = new TLabel(form);
    label->SetName(name);
    label->SetParent(parent);
    label->SetBounds(left, top, 80, 14);
    label->SetCaption(caption);
    return label;
}

// A hidden picture of the window, `width` x `height`, drawn by `draw`.
template <class Draw>
TImage* HiddenPicture(TForm4* form, const char* name, int left, int top, int width, int height, Draw draw) {
    auto* image = PlaceOnScreen<TImage>(form, name, left, top, width, height);
    image->SetVisible(false);
    draw(*image->Canvas());
    return image;
}

}  // namespace

void init_race_sprite(TRaceSprite& sprite, TCanvas* canvas, std::int32_t imageX, std::int32_t imageY,
                      std::int32_t maskX, std::int32_t maskY, std::int32_t width, std::int32_t height) {
    sprite = TRaceSprite{canvas, imageX, imageY, maskX, maskY, width, height};
}

void draw_race_sprite(const TRaceSprite& sprite, TCanvas* destination, std::int32_t x, std::int32_t y) {
    if (sprite.canvas == nullptr || destination == nullptr) return;
    const TRect place{x, y, x + sprite.width, y + sprite.height};
    // AND with the mask clears the bike's shape to black and keeps the road around it; the
    // picture's own black surround then ORs nothing onto that road. In the other order the AND
    // would wipe out the bike just drawn.
    destination->SetCopyMode(SRCAND);
    destination->CopyRect(place, sprite.canvas,
                          TRect{sprite.maskX, sprite.maskY, sprite.maskX + sprite.width, sprite.maskY + sprite.height});
    destination->SetCopyMode(SRCPAINT);
    destination->CopyRect(place, sprite.canvas,
                          TRect{sprite.imageX, sprite.imageY, sprite.imageX + sprite.width, sprite.imageY + sprite.height});
}

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form4", "Race", bsSingle, 792, 369});
    racebox1 = PlaceOnScreen<TPaintBox>(this, "racebox1", 5, 6, evaluation::kRoadWidth, evaluation::kRoadHeight);
    racebox1->SetColor(clGray);
    drawbox1 = HiddenPicture(this, "drawbox1", 4, 32, evaluation::kRoadWidth, evaluation::kRoadHeight, [](TCanvas&) {});
    road1 = HiddenPicture(this, "road1", 5, 12, evaluation::kRoadWidth, evaluation::kRoadHeight,
                          [](TCanvas& c) { evaluation::DrawRoad(c); });
    TImage** bikes[4] = {&bike1, &bike2, &bike3, &bike4};
    const char* bikeNames[4] = {"bike1", "bike2", "bike3", "bike4"};
    for (int s = 0; s < 4; ++s)
        *bikes[s] = HiddenPicture(this, bikeNames[s], 8 + 150 * s, 230, 2 * evaluation::kBikeWidth, evaluation::kBikeHeight,
                                  [s](TCanvas& c) { evaluation::DrawBikeAndMask(c, kBikeColors[s]); });
    PlaceLabel(this, this, "Label1", "Distance", 16, 230);
    PlaceLabel(this, this, "Label2", "Traveled", 16, 244);
    PlaceLabel(this, this, "Label3", "in meters", 16, 258);
    PlaceLabel(this, this, "Label4", "Speed", 86, 258);
    m0 = PlaceOnScreen<TPaintBox>(this, "m0", 16, 276, 61, 78);
    k0 = PlaceOnScreen<TPaintBox>(this, "k0", 86, 276, 61, 78);
    Panel1 = PlaceOnScreen<TPanel>(this, "Panel1", 160, 240, 220, 100);
    Panel1->SetCaption("");
    PlaceLabel(this, Panel1, "Label5", "Set speed interval for race", 10, 8)->SetWidth(200);
    PlaceLabel(this, Panel1, "Label6", "Start speed", 15, 46);
    PlaceLabel(this, Panel1, "Label7", "End speed", 119, 46);
    racestart = PlaceOnScreen<TEdit>(this, "racestart", 15, 64, 80, 21);
    racestart->SetParent(Panel1);
    racestart->SetText("100");
    raceslut = PlaceOnScreen<TEdit>(this, "raceslut", 119, 64, 80, 21);
    raceslut->SetParent(Panel1);
    // Stands until the first paint, when FormPaint writes the proposed end speed here.
    raceslut->SetText("250");
    startracebutton = PlaceOnScreen<TButton>(this, "startracebutton", 406, 248, 90, 25);
    startracebutton->SetCaption("Start race");
    Panel2 = PlaceOnScreen<TPanel>(this, "Panel2", 500, 232, 98, 121);
    Panel2->SetCaption("");
    closeform4 = PlaceOnScreen<TButton>(this, "closeform4", 12, 84, 75, 25);
    closeform4->SetParent(Panel2);
    closeform4->SetCaption("Close");
    Image1 = PlaceOnScreen<TImage>(this, "Image1", 604, 232, 181, 121);
    evaluation::DrawFlag(*Image1->Canvas());
    OnPaint = [this](TObject* Sender) { FormPaint(Sender); };
    startracebutton->OnClick = [this](TObject* Sender) { startracebuttonClick(Sender); };
    closeform4->OnClick = [this](TObject* Sender) { closeform4Click(Sender); };
    EndLoading();
}

TImage* TForm4::Bike(int slot) const {
    TImage* bikes[4] = {bike1, bike2, bike3, bike4};
    return bikes[slot];
}

void TForm4::ShowNumber(TPaintBox* box, int slot, double value) {
    TCanvas* canvas = box->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    // The text's background, also where a repaint left the device state behind the brush.
    canvas->SetBkColor(Color());
    // Opaque text paints its own background, and the spaces in the format carry it past the
    // digits, so a shorter number covers a longer one: 99.5 after 100.5 leaves no stray digit.
    canvas->SetBkMode(OPAQUE);
    canvas->TextOut(0, 20 * slot, AnsiString::Format("%.1f          ", value));
}

void TForm4::FormPaint(TObject*) {
    bool evaluated[4];
    const char* maxima[4];
    for (int s = 0; s < 4; ++s) {
        evaluated[s] = slot_evaluated[s] == 1;
        maxima[s] = max_speed_text[s];
    }
    raceslut->SetText(AnsiString::Format("%i", evaluation::ProposedEndSpeed(evaluated, maxima)));
    // A paint can come before any race, and draw_race_sprite skips a sprite without a canvas, so
    // the sprites are set up here as well as in StartRace.
    for (int s = 0; s < 4; ++s) init_race_sprite(race_sprites[s], Bike(s)->Canvas(), 0, 0, 73, 0, 73, 50);
    CopyWhole(drawbox1->Canvas(), road1->Canvas());
    for (int s = 0; s < 4; ++s) {
        ShowNumber(m0, s, 0.0);
        draw_race_sprite(race_sprites[s], drawbox1->Canvas(), evaluation::kRaceMiddleX, kBikeRows[s]);
    }
    CopyWhole(racebox1->Canvas(), drawbox1->Canvas());
}

void TForm4::LoadLanes() {
    for (int s = 0; s < 4; ++s) {
        evaluation::RaceLane& lane = replay_.Lane(s);
        lane.evaluated = slot_evaluated[s] == 1 && slot_speed_counts != nullptr;
        if (!lane.evaluated) continue;
        // A run number out of range falls back to run 0, because it becomes an offset into the
        // slot's block: run 2 starts at sample 2 * kRunSamples.
        const int run = slot_run_index[s] >= 0 && slot_run_index[s] < state::kRunsPerSlot ? slot_run_index[s] : 0;
        const std::span<const std::uint32_t> counts(&slot_speed_counts[s][run * state::kRunSamples], state::kRunSamples);
        evaluation::PrepareRaceLane(lane, counts, counter_clock_hz, roller_speed_const);
    }
}

bool TForm4::StartRace(double startSpeed, double endSpeed) {
    for (int s = 0; s < 4; ++s) {
        // A fresh lane drops what the race before left in it. LoadLanes passes over slots that are
        // not evaluated, so the reset has to come first.
        replay_.Lane(s) = evaluation::RaceLane{};
        init_race_sprite(race_sprites[s], Bike(s)->Canvas(), 0, 0, 73, 0, 73, 50);
    }
    LoadLanes();
    roadOffset_ = evaluation::kRoadWidth;
    return replay_.Start(startSpeed, endSpeed);
}

bool TForm4::RaceFrame() {
    if (!replay_.AdvanceRuns()) return false;
    TCanvas* frame = drawbox1->Canvas();
    TCanvas* road = road1->Canvas();
    const int w = evaluation::kRoadWidth, h = evaluation::kRoadHeight, o = roadOffset_;
    frame->SetCopyMode(SRCCOPY);
    // The road is joined from two pieces: its columns from o on go to the left edge, and columns 0
    // to o fill the rest. With w = 780 and o = 700 the pieces are 80 and 700 wide; at o = w, as in
    // the first frame, the left piece is empty and the road shows unshifted.
    frame->CopyRect(TRect{0, 0, w - o, h}, road, TRect{o, 0, w, h});
    frame->CopyRect(TRect{w - o, 0, w, h}, road, TRect{0, 0, o, h});
    roadOffset_ = evaluation::NextRoadOffset(roadOffset_);
    for (int s = 0; s < 4; ++s) {
        const evaluation::RaceLane& lane = replay_.Lane(s);
        if (!lane.racing) continue;
        ShowNumber(k0, s, replay_.CurrentSpeed(s));
        ShowNumber(m0, s, lane.distance);
        draw_race_sprite(race_sprites[s], frame, lane.x, kBikeRows[s]);
    }
    CopyWhole(racebox1->Canvas(), frame);
    // Runs after the frame is shown, so the new places are what the next frame draws.
    replay_.PlaceBikes();
    // Tested after drawing, so the frame that reaches the end speed is still seen; the clock stays
    // where it is.
    if (replay_.ReachedEndSpeed()) return false;
    replay_.Tick();
    return true;
}

void TForm4::startracebuttonClick(TObject*) {
    // Both fields are read before StartRace touches the lanes, so a field without a number stops
    // the click with the last race's state intact.
    const double startSpeed = state::FieldNumber(racestart->Text(), "Start speed");
    const double endSpeed = state::FieldNumber(raceslut->Text(), "End speed");
    if (!StartRace(startSpeed, endSpeed)) return;
    for (;;) {
        const DWORD begun = GetTickCount();
        if (!RaceFrame()) break;
        // Waits out the rest of the 50 ms: a frame that took 20 ms sleeps 30, one that took 50 or
        // more goes straight on. The time is taken again after each Sleep, which may end early,
        // and the unsigned subtraction stays right when GetTickCount wraps to 0.
        for (DWORD spent = GetTickCount() - begun; spent < kFrameMilliseconds; spent = GetTickCount() - begun)
            Sleep(kFrameMilliseconds - spent);
    }
}

void TForm4::closeform4Click(TObject*) { Close(); }
