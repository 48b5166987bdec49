#pragma once
// TIcon: a picture with its own transparency, read from an icon (.ico) or cursor file.
// The picture closest to 32 x 32 with the most colours is used; it is drawn with its
// transparent pixels left out. An icon cannot change size.
#include <memory>

#include "platform/graphics/Graphic.h"

class QImage;

class TIcon : public TGraphic {
public:
    TIcon();
    ~TIcon() override;

    bool Empty() const override;
    int Width() const override;
    int Height() const override;
    void SetWidth(int value) override;
    void SetHeight(int value) override;

    // The picture with its transparency in the alpha channel (ARGB32).
    QImage* Image() const { return image_.get(); }
    // Makes the icon from a picture (alpha 0 is transparent).
    void SetImage(const QImage& image);

    void Assign(TPersistent* Source) override;

    std::size_t LoadFromBytes(std::span<const std::uint8_t> data) override;
    // The icon file as loaded, or a one-picture 32-bit icon file of the picture.
    std::vector<std::uint8_t> SaveToBytes() const override;
    void Draw(TCanvas* canvas, const TRect& rect) override;

private:
    std::unique_ptr<QImage> image_;
    std::vector<std::uint8_t> fileBytes_;
};
