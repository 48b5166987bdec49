/*
 * Holds the colour, visibility and width of a text outline as a persistent object; its setters go
 * through the base's Store, and Assign copies another outline through those same setters.
 */
#pragma once
// An outline drawn around text.
#include "gauges/GvPersistent.h"
#include "platform/graphics/Colors.h"

class TGvTextOutline : public TGvPersistent {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor value) { Store(color_, value); }
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { Store(visible_, value); }
    int Width() const { return width_; }
    void SetWidth(int value) { Store(width_, value); }

    void Assign(TPersistent* Source) override;

private:
    TColor color_ = clNavy;
    bool visible_ = true;
    int width_ = 1;
};
