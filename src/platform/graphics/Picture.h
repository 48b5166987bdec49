#pragma once
// TPicture: holds one picture (a bitmap, an icon, or a picture class registered for a
// file extension) for an image control; loads a file by its extension (.bmp, .dib:
// bitmap; .ico, .cur: icon; others as registered). OnChange runs when the picture is
// replaced or its contents change (drawing on the bitmap's canvas too).
//
//     TPicture::RegisterFileFormat<TGIFImage>("gif", "Animated picture");
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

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

    // Registers a picture class for files of an extension (without the dot, any letter
    // case); a later registration of the extension replaces the earlier one.
    template <class T>
    static void RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description) {
        RegisterFormat(Extension, Description, typeid(T), [] { return std::unique_ptr<TGraphic>(new T); });
    }
    // Forgets every extension registered for the class.
    template <class T>
    static void UnregisterGraphicClass() {
        UnregisterClass(typeid(T));
    }
    // The description registered for an extension ("" when there is none).
    static AnsiString FileFormatDescription(const AnsiString& Extension);
    // A dialog filter of every kind of picture file LoadFromFile reads: all of them
    // first, then one entry per kind ("All (*.bmp;*.ico;*.gif)|*.bmp;*.ico;*.gif|
    // Bitmaps (*.bmp)|*.bmp|...").
    static AnsiString GraphicFilter();

private:
    static void RegisterFormat(const AnsiString& extension, const AnsiString& description,
                               const std::type_info& type, std::function<std::unique_ptr<TGraphic>()> make);
    static void UnregisterClass(const std::type_info& type);
    void Hold(std::unique_ptr<TGraphic> graphic);
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};
