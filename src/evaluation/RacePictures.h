#pragma once
// The pictures of the race window, drawn by the program itself: the road (780 x 215,
// four lanes, which tiles when scrolled sideways), a bike per slot (146 x 50: the bike
// on black in the left half, its mask, black on white, in the right half) and the
// window's chequered-flag decoration (181 x 121).
#include "platform/graphics/Colors.h"

class TCanvas;

namespace evaluation {

inline constexpr int kBikeWidth = 73;
inline constexpr int kBikeHeight = 50;
inline constexpr int kRoadHeight = 215;

void DrawRoad(TCanvas& canvas);
// The bike in the slot's colour at (0, 0) and its mask at (73, 0).
void DrawBikeAndMask(TCanvas& canvas, TColor bodyColor);
void DrawFlag(TCanvas& canvas);

}  // namespace evaluation
