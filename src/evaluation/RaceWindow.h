#pragma once
// The race replay of up to four runs (TForm4, "Race"). Painting the window shows the
// start picture (four bikes at the middle of the road) and proposes the end speed from
// the evaluated slots' maximum speeds; "Start race" replays the runs the last graph-page
// evaluation chose, from the start speed to the end speed, a frame of 0.025 s of race
// time every 50 ms, drawn off screen into drawbox1 and copied to racebox1 in one block.
// The race's arithmetic is evaluation::RaceReplay; its pictures evaluation/RacePictures.
#include <cstdint>

#include "evaluation/core/RaceReplay.h"
#include "platform/framework/Forms.h"

class TButton;
class TCanvas;
class TEdit;
class TImage;
class TLabel;
class TPaintBox;
class TPanel;

// A masked picture on a canvas: the picture at (imageX, imageY), its mask (black
// where the picture is) at (maskX, maskY), both width x height.
struct TRaceSprite {
    TCanvas* canvas = nullptr;
    std::int32_t imageX = 0, imageY = 0, maskX = 0, maskY = 0, width = 0, height = 0;
};

void init_race_sprite(TRaceSprite& sprite, TCanvas* canvas, std::int32_t imageX, std::int32_t imageY,
                      std::int32_t maskX, std::int32_t maskY, std::int32_t width, std::int32_t height);
// The mask ANDed onto the destination at (x, y), then the picture ORed onto it.
void draw_race_sprite(const TRaceSprite& sprite, TCanvas* destination, std::int32_t x, std::int32_t y);

class TForm4 : public TForm {
public:
    explicit TForm4(TComponent* AOwner);

    TPaintBox* racebox1 = nullptr;
    TImage* drawbox1 = nullptr;
    TImage* road1 = nullptr;
    TImage* bike1 = nullptr;
    TImage* bike2 = nullptr;
    TImage* bike3 = nullptr;
    TImage* bike4 = nullptr;
    TPaintBox* m0 = nullptr;
    TPaintBox* k0 = nullptr;
    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TEdit* racestart = nullptr;
    TEdit* raceslut = nullptr;
    TButton* startracebutton = nullptr;
    TButton* closeform4 = nullptr;
    TImage* Image1 = nullptr;

    TRaceSprite race_sprites[4];

    void FormPaint(TObject* Sender);
    void startracebuttonClick(TObject* Sender);
    void closeform4Click(TObject* Sender);

    // The race being run or run last.
    const evaluation::RaceReplay& Replay() const { return replay_; }
    // Sets up the lanes from the evaluated slots and starts the race clock; false when
    // no run races.
    bool StartRace(double startSpeed, double endSpeed);
    // One frame of the race: the runs up to the clock, the road, texts and bikes drawn
    // and shown, the bikes' next places. False when the race is over (a run ended or
    // reached the end speed); otherwise the clock has moved on by one frame.
    bool RaceFrame();

private:
    TImage* Bike(int slot) const;
    void ShowNumber(TPaintBox* box, int slot, double value);
    void LoadLanes();

    evaluation::RaceReplay replay_;
    int roadOffset_ = evaluation::kRoadWidth;
};
