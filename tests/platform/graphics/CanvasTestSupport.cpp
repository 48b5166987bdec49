/*
 * Gives the canvas tests an image with a canvas painting straight into it, and reads the result
 * back pixel by pixel. The probes go through At, which turns a Qt pixel into a TColor, and compare
 * with ColorToRGB of the wanted colour, so both sides are plain RGB values.
 */
#include "CanvasTestSupport.h"

#include <algorithm>
#include <random>

// The canvas takes the address of image, so image must stay declared before it.
ImageCanvas::ImageCanvas(int width, int height, TColor background)
    : image(width, height, QImage::Format_RGB32), canvas(std::make_unique<TCanvas>(&image)) {
    const TColor rgb = ColorToRGB(background);
    image.fill(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
}

TColor ImageCanvas::At(int x, int y) const {
    const QRgb p = image.pixel(x, y);
    return static_cast<TColor>(RGB(qRed(p), qGreen(p), qBlue(p)));
}

int ImageCanvas::Count(TColor color, const TRect& area) const {
    int n = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (At(x, y) == ColorToRGB(color)) ++n;
    return n;
}

TRect ImageCanvas::InkBox(TColor background) const {
    // Starts inside out, so the first differing pixel sets all four sides.
    TRect box{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(x, y) != ColorToRGB(background)) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    // Left is still the width and Right still 0 when no pixel differed.
    if (box.Left > box.Right) return {0, 0, 0, 0};
    return box;
}

std::string ImageCanvas::Picture(TColor color, const TRect& area) const {
    std::string out;
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x) out += At(x, y) == ColorToRGB(color) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// RGB32 expects the top byte to be 0xFF, hence the fixed alpha.
QImage Noise(int width, int height, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    return image;
}
