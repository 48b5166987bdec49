#pragma once
// TGraphic: base of the pictures a canvas can draw (TBitmap, TIcon) and a TPicture
// can hold. A picture loads from and saves to a file or stream in its own file format;
// a failed load raises EInvalidGraphic (or the file error) and keeps the old picture.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Types.h"

class TCanvas;
class TStream;

// How far a picture's long work (decoding, encoding) has come: its start, steps with the
// share done in per cent, and its end.
enum TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent =
    std::function<void(TObject* Sender, TProgressStage Stage, int PercentDone, const AnsiString& Msg)>;

// Largest picture read from a file or stream.
constexpr std::int64_t kMaxPictureBytes = 512ll * 1024 * 1024;

class TGraphic : public TPersistent {
public:
    TNotifyEvent OnChange;

    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Pictures that cannot change size (icons) raise EInvalidGraphicOperation.
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;
    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool value);
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    // Set when the picture's colour table changed and the screen has not taken it up
    // yet (the control showing it clears it once the table was realised).
    bool PaletteModified() const { return paletteModified_; }
    void SetPaletteModified(bool value) { paletteModified_ = value; }

    // Reads the picture from the file; the file is not changed.
    void LoadFromFile(const AnsiString& FileName);
    // Writes the picture; an existing file is replaced only once the new one is complete.
    void SaveToFile(const AnsiString& FileName) const;
    // Reads one picture from the stream's position; afterwards the position lies just
    // past it (so pictures stored one after another can be read in turn). On failure
    // the position is where it was.
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream) const;
    // The file's bytes: the picture is read from the start of data (data may go on
    // beyond it) and the number of bytes it took is returned.
    virtual std::size_t LoadFromBytes(std::span<const std::uint8_t> data) = 0;
    virtual std::vector<std::uint8_t> SaveToBytes() const = 0;

    // Draws the picture scaled into rect of the canvas (the canvas's Draw and
    // StretchDraw come here).
    virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;

protected:
    // Marks the picture modified and calls OnChange.
    void Changed();

private:
    bool transparent_ = false;
    bool modified_ = false;
    bool paletteModified_ = false;
};
