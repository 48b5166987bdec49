#pragma once
// TCustomImageList: a row of equally sized pictures, each with its own transparency,
// drawn onto canvases by index (button glyphs, list icons).
//
// Pictures enter with a mask (a monochrome bitmap whose white pixels are transparent)
// or with a mask colour (the picture's pixels of that colour are transparent). A picture
// of another size is cut or padded to the list's size from its top-left corner. Drawing
// leaves the canvas untouched under transparent pixels; DrawMask paints the mask itself
// (black where the picture is opaque, white elsewhere).
#include <memory>

#include "platform/graphics/Colors.h"
#include "platform/runtime/Component.h"

class TBitmap;
class TCanvas;
class TIcon;

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner = nullptr);
    // A list of pictures of Width x Height.
    TCustomImageList(int Width, int Height);
    ~TCustomImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changing the size empties the list.
    void SetWidth(int value);
    void SetHeight(int value);
    int Count() const;

    // Each returns the new picture's index.
    int Add(TBitmap* Image, TBitmap* Mask);
    int AddMasked(TBitmap* Image, TColor MaskColor);
    // An empty (wholly transparent) picture at the end.
    int AddEmpty();
    // EListError for an index outside the list.
    void Replace(int Index, TBitmap* Image, TBitmap* Mask);
    void ReplaceMasked(int Index, TBitmap* Image, TColor MaskColor);
    void Delete(int Index);
    void Clear();

    // Draws picture Index at (X, Y); a disabled one is drawn in grey tones. An index
    // outside the list draws nothing.
    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
    void DrawMask(TCanvas* Canvas, int X, int Y, int Index);
    // The picture on the list's background colour (clBtnFace) and as an icon.
    void GetBitmap(int Index, TBitmap* Image);
    void GetIcon(int Index, TIcon* Icon);

    TNotifyEvent OnChange;

private:
    struct Pictures;
    void CheckIndex(int Index) const;
    void Changed();

    int width_ = 16;
    int height_ = 16;
    std::unique_ptr<Pictures> pictures_;
};

using TImageList = TCustomImageList;
