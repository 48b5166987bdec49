#include "evaluation/RacePictures.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Pen.h"

namespace evaluation {
namespace {

constexpr int kRoadWidthPixels = 780;

void Fill(TCanvas& canvas, TColor color) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(color);
    canvas.Pen()->SetColor(color);
    canvas.Pen()->SetWidth(1);
}

void Box(TCanvas& canvas, TColor color, int x1, int y1, int x2, int y2) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(color);
    canvas.FillRect(TRect{x1, y1, x2, y2});
}

// A wheel or a helmet: a regular polygon (no smoothing, so image and mask agree pixel
// for pixel).
std::vector<TPoint> Round(int cx, int cy, int r, int corners = 16) {
    std::vector<TPoint> points;
    for (int k = 0; k < corners; ++k) {
        const double a = 2 * std::numbers::pi * k / corners;
        points.push_back(TPoint(cx + static_cast<int>(std::lround(r * std::cos(a))), cy + static_cast<int>(std::lround(r * std::sin(a)))));
    }
    return points;
}

struct BikePart {
    std::vector<TPoint> outline;
    TColor color;  // clNone: the slot's colour
};

std::vector<BikePart> BikeParts() {
    constexpr TColor kTyre = 0x202020, kRim = 0xA0A0A0, kLeathers = 0x503020, kHelmet = 0xF0F0F0,
                     kChrome = 0xC0C0C0, kLamp = 0x40FFFF, kBody = clNone;
    return {
        {Round(16, 38, 11), kTyre},
        {Round(16, 38, 5, 8), kRim},
        {Round(58, 38, 11), kTyre},
        {Round(58, 38, 5, 8), kRim},
        {{{6, 30}, {24, 30}, {24, 33}, {6, 33}}, kChrome},                       // exhaust
        {{{54, 16}, {57, 16}, {60, 37}, {57, 37}}, kChrome},                     // fork
        {{{14, 34}, {28, 22}, {50, 20}, {62, 28}, {58, 34}, {40, 34}, {26, 36}}, kBody},
        {{{30, 21}, {36, 15}, {48, 15}, {53, 21}}, kBody},                       // tank
        {{{20, 24}, {32, 20}, {32, 23}, {20, 27}}, kBody},                       // seat tail
        {{{29, 21}, {35, 9}, {42, 7}, {45, 12}, {39, 21}}, kLeathers},           // rider
        {{{40, 12}, {52, 15}, {52, 18}, {39, 16}}, kLeathers},                   // arm
        {{{31, 21}, {38, 21}, {40, 30}, {35, 30}}, kLeathers},                   // leg
        {Round(44, 6, 5, 10), kHelmet},
        {{{61, 23}, {65, 23}, {65, 28}, {61, 28}}, kLamp},
    };
}

}  // namespace

void DrawRoad(TCanvas& canvas) {
    const int w = kRoadWidthPixels, h = kRoadHeight;
    Box(canvas, 0x4A4A4A, 0, 0, w, h);
    // Grain of the asphalt: fixed pseudo-random specks, so the scrolling shows.
    std::uint32_t seed = 12345;
    for (int k = 0; k < 2600; ++k) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(w));
        const int y = static_cast<int>((seed >> 20) % static_cast<std::uint32_t>(h));
        canvas.SetPixels(x, y, (seed & 1) != 0 ? TColor(0x5C5C5C) : TColor(0x3A3A3A));
    }
    // Kerbs top and bottom, red and white blocks of 30 pixels (26 per road length).
    for (int x = 0; x < w; x += 30) {
        const TColor kerb = (x / 30) % 2 == 0 ? TColor(0x2828B8) : clWhite;
        Box(canvas, kerb, x, 0, x + 30, 3);
        Box(canvas, kerb, x, h - 3, x + 30, h);
    }
    // Dashed lane lines between the four bikes: 40 on, 20 off (13 per road length).
    for (const int y : {51, 103, 158})
        for (int x = 0; x < w; x += 60) Box(canvas, clWhite, x, y, x + 40, y + 2);
    // Distance boards every quarter of the road.
    for (int x = 90; x < w; x += 195) Box(canvas, clYellow, x, 4, x + 3, 10);
}

void DrawBikeAndMask(TCanvas& canvas, TColor bodyColor) {
    Box(canvas, clBlack, 0, 0, kBikeWidth, kBikeHeight);
    Box(canvas, clWhite, kBikeWidth, 0, 2 * kBikeWidth, kBikeHeight);
    for (const BikePart& part : BikeParts()) {
        Fill(canvas, part.color == clNone ? bodyColor : part.color);
        canvas.Polygon(part.outline);
        std::vector<TPoint> mask = part.outline;
        for (TPoint& p : mask) p.x += kBikeWidth;
        Fill(canvas, clBlack);
        canvas.Polygon(mask);
    }
}

void DrawFlag(TCanvas& canvas) {
    Box(canvas, 0xE8C890, 0, 0, 181, 121);
    Box(canvas, 0x2A5A8A, 24, 8, 30, 118);
    constexpr int kSquare = 12, kLeft = 30, kTop = 12;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 10; ++column) {
            // Each column dips a little, as a flag in the wind.
            const int dip = static_cast<int>(std::lround(4 * std::sin(column * 0.7)));
            const TColor color = (row + column) % 2 == 0 ? clBlack : clWhite;
            const int x = kLeft + column * kSquare, y = kTop + row * kSquare + dip;
            Box(canvas, color, x, y, x + kSquare, y + kSquare);
        }
}

}  // namespace evaluation
