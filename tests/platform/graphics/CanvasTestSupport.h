#pragma once
// Small helpers of the canvas tests: a canvas over its own image and pixel probes.
#include <memory>
#include <string>

#include <QImage>

#include "platform/graphics/Canvas.h"

struct ImageCanvas {
    ImageCanvas(int width, int height, TColor background = clWhite);
    QImage image;
    std::unique_ptr<TCanvas> canvas;

    TColor At(int x, int y) const;
    // Number of pixels of the colour inside the rectangle.
    int Count(TColor color, const TRect& area) const;
    int Count(TColor color) const { return Count(color, {0, 0, image.width(), image.height()}); }
    // Bounding box of the pixels that differ from the colour.
    TRect InkBox(TColor background) const;
    // The picture as rows of characters: '#' for the colour, '.' for anything else.
    std::string Picture(TColor color, const TRect& area) const;
};

// An opaque image of pseudo-random colours, the same for the same seed.
QImage Noise(int width, int height, unsigned seed);
