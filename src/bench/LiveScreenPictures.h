#pragma once
// The pictures of the live test screens, drawn by the program itself.
//
// The background of a test screen lays black plates with thin steel edges on a dark
// gradient. Every place the test loops draw and erase (the prompt line, the needle
// sweeps, the marker strips, the read-out boxes, the lambda bars) lies on a plate,
// so the black the loops erase with is the plate's own colour. The start picture,
// shown while a test asks to start, carries the program's name over a drawn wheel
// resting on the bench's rollers.
#include "platform/graphics/Colors.h"

class TBitmap;
class TCanvas;

namespace bench {

enum class LiveScreen { MainTest, BrakeTest };

// Sizes the bitmap to 1024 x 768 and draws the background of the screen.
void DrawScreenBackground(TBitmap& bitmap, LiveScreen screen);
// Sizes the bitmap to 1024 x 768 and draws the start picture.
void DrawStartPicture(TBitmap& bitmap);
// Sets the pen's and the brush's colour, for the boxes the test loops fill and erase.
void PenAndBrush(TCanvas* canvas, TColor pen, TColor brush);

}  // namespace bench
