#pragma once
// A picture on the window. Its Canvas is the canvas of the picture's bitmap (an empty
// picture first gets a bitmap the size of the control); drawing on it shows on the
// window at once.
#include <memory>

#include "platform/framework/Controls.h"

class TPicture;
class TGraphic;

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return picture_.get(); }
    void SetPicture(TPicture* value);
    // The picture's bitmap canvas; EInvalidOperation when the picture holds another
    // kind of graphic (an icon).
    TCanvas* Canvas();

    // Scale the picture to the control's size.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    // Centre the picture in the control.
    bool Center() const { return center_; }
    void SetCenter(bool value);
    // Leave the picture's transparent colour (its bottom-left pixel) unpainted.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    // The control takes the picture's size.
    void SetAutoSize(bool value) override;

protected:
    void Paint() override;

private:
    void PictureChanged();
    void PictureDrawn(const TRect& area);
    // Follows drawing on the bitmap the picture holds now.
    void WatchBitmap();
    TRect DestRect() const;

    std::unique_ptr<TPicture> picture_;
    TGraphic* watched_ = nullptr;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
    bool drawing_ = false;
};
