#include "platform/graphics/Graphic.h"

#include "platform/graphics/FileBytes.h"

void TGraphic::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    Changed();
}

void TGraphic::Changed() {
    modified_ = true;
    if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const AnsiString& FileName) {
    const std::vector<std::uint8_t> bytes = fw::detail::ReadFileBytes(FileName);
    LoadFromBytes(bytes);
}

void TGraphic::SaveToFile(const AnsiString& FileName) const {
    const std::vector<std::uint8_t> bytes = SaveToBytes();
    fw::detail::WriteFileBytes(FileName, bytes);
}
