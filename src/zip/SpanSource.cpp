/*
 * Presents the numbered files of a spanned archive as one continuous byte range. Open must come
 * first: it records where each part begins, and Read, Position and PartAt work from that table.
 * parts_ and starts_ grow together, so one index serves both.
 */
#include "zip/SpanSource.h"

#include <algorithm>
#include <string>

#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"

namespace zip::detail {

// With name "set003.zip" and number 12 the result is "set012.zip"; the number wraps at 1000 to
// keep three digits.
AnsiString SiblingPart(const AnsiString& name, int number) {
    const std::string base = ChangeFileExt(name, "").str();
    return AnsiString(base.substr(0, base.size() - std::min<std::size_t>(base.size(), 3))) +
           AnsiString::Format("%03d", number % 1000) + ExtractFileExt(name);
}

int PartNumber(const AnsiString& name) {
    const std::string base = ChangeFileExt(name, "").str();
    if (base.size() < 3) return 0;
    int number = 0;
    for (char c : base.substr(base.size() - 3)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool SpanSource::Open(const AnsiString& lastPart, int count, AnsiString& missing) {
    for (int k = 1; k <= count; ++k) {
        AnsiString name = k == count ? lastPart : SiblingPart(lastPart, k);
        auto part = std::make_unique<ziplib::FileSource>();
        if (!part->Open(fw::SystemFileName(name))) {
            missing = name;
            return false;
        }
        starts_.push_back(size_);
        size_ += part->Size();
        parts_.push_back(std::move(part));
    }
    return true;
}

bool SpanSource::Read(std::uint64_t offset, void* dst, std::size_t n) const {
    auto* p = static_cast<char*>(dst);
    // A read may cross parts: with parts of 100 and 50 bytes, 20 bytes at offset 90 come as 10
    // from each. After a failure dst may be partly filled.
    while (n > 0) {
        std::size_t k = PartAt(offset);
        if (k >= parts_.size()) return false;
        std::uint64_t inPart = offset - starts_[k];
        std::size_t here = static_cast<std::size_t>(std::min<std::uint64_t>(n, parts_[k]->Size() - inPart));
        if (!parts_[k]->Read(inPart, p, here)) return false;
        p += here;
        n -= here;
        offset += here;
    }
    return true;
}

bool SpanSource::Position(std::uint32_t part, std::uint64_t offset, std::uint64_t& position) const {
    if (part >= parts_.size() || offset >= parts_[part]->Size()) return false;
    position = starts_[part] + offset;
    return true;
}

std::size_t SpanSource::PartAt(std::uint64_t offset) const {
    if (offset >= size_) return parts_.size();
    // Takes the last start not beyond offset. Of equal starts this is the last, so empty parts are
    // passed over.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

}  // namespace zip::detail
