#pragma once
// The program icon inside a Windows program file (the self-extractor's stub): the
// image of icon group 1 (a 32 x 32 picture of 744 bytes) found through the program's
// resource tree. Every offset of the file is checked before it is used.
#include <cstdint>
#include <vector>

namespace zip::detail {

// Size of the one icon image a stub's icon may be replaced by, and of an icon file
// holding just that image (6-byte header, 16-byte directory entry, the image).
inline constexpr std::size_t kStubIconImageSize = 744;
inline constexpr std::size_t kStubIconFileSize = 22 + kStubIconImageSize;

enum class IconSearch { Found, NotAProgram, NoIcon, Damaged };

// Looks for the icon image in the program's bytes; offset receives its position.
IconSearch FindProgramIcon(const std::vector<std::uint8_t>& program, std::size_t& offset);

// Puts the image of a one-picture icon file (kStubIconFileSize bytes) over the
// program's icon. 0 replaced or no program (nothing to do), -10 no such icon,
// -11 damaged program, -12 icon file of another size.
int ReplaceIcon(std::vector<std::uint8_t>& program, const std::vector<std::uint8_t>& iconFile);

// The icon file of the program's icon image; empty when it has none.
std::vector<std::uint8_t> ProgramIconFile(const std::vector<std::uint8_t>& program);

}  // namespace zip::detail
