#pragma once
// The parts of a spanned set (name001.zip, name002.zip, ... up to its last part) read
// as one row of bytes, part k starting where part k-1 ends; an offset on a part is
// placed in the row only when that part is so long.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/AnsiString.h"
#include "ziplibs/ArchiveReader.h"

namespace zip::detail {

// The name of part number of the set one of whose parts is named name: the three
// characters before the extension are the part's number.
AnsiString SiblingPart(const AnsiString& name, int number);
// The number in the three characters before a part name's extension (0 when they
// are no number).
int PartNumber(const AnsiString& name);

class SpanSource : public ziplib::ByteSource {
public:
    // Opens parts 1..count named after the last part; false with the missing name.
    bool Open(const AnsiString& lastPart, int count, AnsiString& missing);
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, void* dst, std::size_t n) const override;
    // Where an offset on a part lies in the row; false when the part is not that long.
    bool Position(std::uint32_t part, std::uint64_t offset, std::uint64_t& position) const;

private:
    std::size_t PartAt(std::uint64_t offset) const;
    std::vector<std::unique_ptr<ziplib::FileSource>> parts_;
    std::vector<std::uint64_t> starts_;
    std::uint64_t size_ = 0;
};

}  // namespace zip::detail
