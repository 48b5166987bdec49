#pragma once
// TPicture: holds one picture (a bitmap or an icon) for an image control; loads a
// file by its extension (.bmp, .dib: bitmap; .ico, .cur: icon). OnChange runs when
// the picture is replaced or its contents change (drawing on the bitmap's canvas too).
#include <memory>

#include "platform/graphics/Graphic.h"

class TBitmap;
class TIcon;

class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    TNotifyEvent OnChange;

    // The picture held, or null.
    TGraphic* Graphic() const { return graphic_.get(); }
    // Holds a copy of the picture (null empties the holder).
    void SetGraphic(TGraphic* value);
    // The bitmap held; a holder of something else (or nothing) gets an empty bitmap.
    TBitmap* Bitmap();
    void SetBitmap(TBitmap* value);
    // The icon held; a holder of something else (or nothing) gets an empty icon.
    TIcon* Icon();
    void SetIcon(TIcon* value);

    int Width() const;
    int Height() const;

    // Reads the file into a new picture of the kind its extension names; on failure
    // the old picture stays.
    void LoadFromFile(const AnsiString& FileName);
    void SaveToFile(const AnsiString& FileName) const;

    // Copies another holder or a picture; null empties.
    void Assign(TPersistent* Source) override;

private:
    void Hold(std::unique_ptr<TGraphic> graphic);
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};
