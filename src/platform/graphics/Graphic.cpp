/*
 * Gives pictures their shared change notice and their file and stream handling. The file calls
 * open a stream and pass it to the stream calls, which move whole byte blocks through the virtual
 * LoadFromBytes and SaveToBytes of the concrete picture.
 */
#include "platform/graphics/Graphic.h"

#include "platform/graphics/GraphicsErrors.h"
#include "platform/runtime/Streams.h"

void TGraphic::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    Changed();
}

void TGraphic::Changed() {
    // Set before the event, so a handler already sees Modified() as true.
    modified_ = true;
    if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const AnsiString& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TGraphic::SaveToFile(const AnsiString& FileName) const {
    SaveFileSafely(FileName, [this](TStream& file) { SaveToStream(&file); });
}

void TGraphic::LoadFromStream(TStream* Stream) {
    const std::int64_t start = Stream->Position();
    const std::int64_t available = Stream->Size() - start;
    if (available <= 0) throw EInvalidGraphic("The picture data is empty");
    // Checked before allocating; the limit also keeps the size within the int that ReadBuffer
    // takes.
    if (available > kMaxPictureBytes) throw EInvalidGraphic("The picture data is too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(available));
    Stream->ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    try {
        const std::size_t used = LoadFromBytes(bytes);
        // The read went to the stream's end, so the position moves back: start 100 with 40 bytes
        // used gives 140.
        Stream->SetPosition(start + static_cast<std::int64_t>(used));
    } catch (...) {
        Stream->SetPosition(start);
        throw;
    }
}

void TGraphic::SaveToStream(TStream* Stream) const {
    // Encoding comes first, so a picture that fails to encode writes nothing.
    const std::vector<std::uint8_t> bytes = SaveToBytes();
    if (bytes.size() > static_cast<std::size_t>(kMaxPictureBytes)) throw EInvalidGraphicOperation("The picture is too large to save");
    Stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}
