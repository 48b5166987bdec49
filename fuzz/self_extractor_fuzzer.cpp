// Any bytes as a self-extracting archive, a program with a zip archive behind it: the
// program's icon is looked up through its resource tree, taken out as an icon file
// (and read as the component reads it) and put back: the program with its own icon
// put back is unchanged, and with another icon it holds that one. Then the zip
// component lists the file, checks it for a self-extractor and converts it back to a
// plain archive, as the program does.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>

#include "FuzzSupport.h"
#include "ZipComponentFuzz.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/GraphicsErrors.h"
#include "tests/ziplibs/ZipTestSupport.h"
#include "zip/ProgramIcon.h"
#include "ziplibs/ZipFormat.h"

namespace {

using zip::detail::kStubIconImageSize;

// Resources by type, id and language.
using ResourceTree = std::map<std::uint32_t, std::map<std::uint32_t, std::map<std::uint32_t, fuzz::Bytes>>>;

// A resource section at `rva`: three levels of directories, the data entries, the data.
fuzz::Bytes ResourceSection(const ResourceTree& tree, std::uint32_t rva) {
    fuzz::Bytes s;
    const auto directory = [&s](std::size_t count) {
        const std::size_t at = s.size();
        s.resize(at + 16 + 8 * count);
        zipfmt::Put16(s.data() + at + 14, static_cast<std::uint16_t>(count));
        return at;
    };
    const auto entry = [&s](std::size_t directoryAt, std::size_t i, std::uint32_t id, std::size_t target) {
        zipfmt::Put32(s.data() + directoryAt + 16 + 8 * i, id);
        zipfmt::Put32(s.data() + directoryAt + 20 + 8 * i, static_cast<std::uint32_t>(target));
    };
    constexpr std::size_t kSubdirectory = 0x80000000u;
    const std::size_t root = directory(tree.size());
    std::size_t t = 0;
    for (const auto& [type, ids] : tree) {
        const std::size_t idDirectory = directory(ids.size());
        entry(root, t++, type, kSubdirectory | idDirectory);
        std::size_t i = 0;
        for (const auto& [id, languages] : ids) {
            const std::size_t languageDirectory = directory(languages.size());
            entry(idDirectory, i++, id, kSubdirectory | languageDirectory);
            std::size_t l = 0;
            for (const auto& [language, data] : languages) {
                const std::size_t dataEntry = s.size();
                s.resize(dataEntry + 16);
                entry(languageDirectory, l++, language, dataEntry);
                zipfmt::Put32(s.data() + dataEntry, rva + static_cast<std::uint32_t>(s.size()));
                zipfmt::Put32(s.data() + dataEntry + 4, static_cast<std::uint32_t>(data.size()));
                s.insert(s.end(), data.begin(), data.end());
            }
        }
    }
    return s;
}

// A Windows program: the DOS and PE headers, an optional header of 32 or 64 bits and
// one resource section.
fuzz::Bytes Program(const ResourceTree& tree, bool wide) {
    constexpr std::size_t kPe = 128, kRaw = 1024;
    constexpr std::uint32_t kRva = 0x3000;
    const std::size_t optionalSize = wide ? 240 : 224, optional = kPe + 24, table = optional + optionalSize;
    const fuzz::Bytes section = ResourceSection(tree, kRva);
    fuzz::Bytes p(kRaw, 0);
    p[0] = 'M';
    p[1] = 'Z';
    zipfmt::Put32(p.data() + 0x3C, kPe);
    p[kPe] = 'P';
    p[kPe + 1] = 'E';
    zipfmt::Put16(p.data() + kPe + 6, 1);
    zipfmt::Put16(p.data() + kPe + 20, static_cast<std::uint16_t>(optionalSize));
    zipfmt::Put16(p.data() + optional, wide ? 0x20B : 0x10B);
    const std::size_t resourceEntry = optional + (wide ? 112 : 96) + 16;
    zipfmt::Put32(p.data() + resourceEntry, kRva);
    zipfmt::Put32(p.data() + resourceEntry + 4, static_cast<std::uint32_t>(section.size()));
    std::copy_n(".rsrc", 5, p.begin() + static_cast<std::ptrdiff_t>(table));
    zipfmt::Put32(p.data() + table + 8, static_cast<std::uint32_t>(section.size()));
    zipfmt::Put32(p.data() + table + 12, kRva);
    zipfmt::Put32(p.data() + table + 16, static_cast<std::uint32_t>(section.size()));
    zipfmt::Put32(p.data() + table + 20, kRaw);
    p.insert(p.end(), section.begin(), section.end());
    return p;
}

// A 32 x 32 picture of 16 colours: information header, palette, colour and mask bits.
fuzz::Bytes IconImage(std::uint8_t fill) {
    fuzz::Bytes image(kStubIconImageSize, fill);
    std::fill_n(image.begin(), 40, 0);
    zipfmt::Put32(image.data(), 40);
    zipfmt::Put32(image.data() + 4, 32);
    zipfmt::Put32(image.data() + 8, 64);
    zipfmt::Put16(image.data() + 12, 1);
    zipfmt::Put16(image.data() + 14, 4);
    return image;
}

void ReadAsTheComponentDoes(const fuzz::Bytes& iconFile) {
    try {
        fw::detail::DecodeIcon(iconFile);
    } catch (const EInvalidGraphic&) {
    }
}

void ExpectIconsPutBack(const fuzz::Bytes& program, const fuzz::Bytes& iconFile) {
    fuzz::Bytes same = program;
    if (zip::detail::ReplaceIcon(same, iconFile) != 0 || same != program) std::abort();
    fuzz::Bytes other = iconFile;
    for (std::size_t i = 22 + 40; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(~other[i]);
    fuzz::Bytes changed = program;
    if (zip::detail::ReplaceIcon(changed, other) != 0 || zip::detail::ProgramIconFile(changed) != other) std::abort();
}

void ConvertWithTheComponent(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::ScratchFile("program.exe");
    fuzz::WriteFile(path, data, size);
    TZipArchiver& zip = fuzz::ZipComponent();
    zip.SetFileName(path.c_str());
    zip.IsArcSFX(path.c_str());
    if (!zip.ZipFileName().IsEmpty()) zip.ConvertZIP();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::StartQt((*argv)[0]);
    return fuzz::WriteSeedsIfAsked(*argc, *argv, [] {
        ResourceTree icons;
        icons[3][1][0x409] = IconImage(0x12);
        icons[3][2][0x409] = IconImage(0x34);
        icons[14][1][0x409] = fuzz::Bytes(20, 1);  // the icon group
        icons[24][1][0] = fuzz::BytesOf("<assembly/>");
        ResourceTree otherLanguages;
        otherLanguages[3][1][0x407] = fuzz::Bytes(100, 7);  // not an image of the stub's size
        otherLanguages[3][1][0x409] = IconImage(0x56);
        ResourceTree noIcon;
        noIcon[6][1][0x409] = fuzz::BytesOf("texts");
        ziptest::ArchiveBuilder archive;
        archive.Add("readme.txt", "unpacked by the program in front");
        const fuzz::Bytes program = Program(icons, false);
        return std::vector<fuzz::Bytes>{
            program, Program(icons, true), Program(otherLanguages, false), Program(noIcon, false),
            fuzz::BytesOf(archive.Build(std::string(program.begin(), program.end())))};
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConvertWithTheComponent(data, size);
    const fuzz::Bytes program(data, data + size);
    std::size_t offset = 0;
    const zip::detail::IconSearch search = zip::detail::FindProgramIcon(program, offset);
    const fuzz::Bytes iconFile = zip::detail::ProgramIconFile(program);
    if (search != zip::detail::IconSearch::Found) {
        fuzz::Bytes copy = program;
        if (!iconFile.empty() || (zip::detail::ReplaceIcon(copy, fuzz::Bytes(zip::detail::kStubIconFileSize)) == 0 &&
                                  copy != program))
            std::abort();  // no icon, yet one was taken out or put in
        return 0;
    }
    if (offset + kStubIconImageSize > size || iconFile.size() != zip::detail::kStubIconFileSize) std::abort();
    ReadAsTheComponentDoes(iconFile);
    ExpectIconsPutBack(program, iconFile);
    return 0;
}
