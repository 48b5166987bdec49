#pragma once
// A data record of fixed size read in one pass: the bytes are checked once, up front,
// to hold the whole record, and its fields are then taken in order without a check
// each. The caller's fields add up to exactly the record's size (a debug build asserts
// every field against the span's end); lengths, counts and indexes inside the record
// remain the caller's to check. Fields are little-endian integers, IEEE floating-point
// numbers and fixed-width character fields, as FieldReader reads them.
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "platform/runtime/Format.h"
#include "state/DataFiles.h"

namespace state {

class RecordSpan {
public:
    // Raises EShortRecord when the bytes are fewer than the record's size.
    RecordSpan(std::span<const std::uint8_t> bytes, std::size_t size) : data_(bytes.data()), size_(size) {
        if (bytes.size() < size)
            throw EShortRecord(Format("the data ends at byte %u, the record needs %u bytes",
                                      static_cast<unsigned>(bytes.size()), static_cast<unsigned>(size)));
    }

    // One field.
    template <typename T>
    T Field() {
        static_assert(std::is_arithmetic_v<T>);
        T value;
        std::memcpy(&value, Take(sizeof value), sizeof value);
        return FromLittleEndian(value);
    }
    // `count` consecutive fields of the type.
    template <typename T>
    void Fields(T* values, std::size_t count) {
        static_assert(std::is_arithmetic_v<T>);
        std::memcpy(values, Take(count * sizeof(T)), count * sizeof(T));
        if constexpr (std::endian::native != std::endian::little)
            for (std::size_t i = 0; i < count; ++i) values[i] = FromLittleEndian(values[i]);
    }
    template <typename T, std::size_t N>
    void Fields(T (&values)[N]) {
        Fields(&values[0], N);
    }
    // `Count` consecutive fields of type Wide, each kept as its low bits in Narrow:
    // for fields whose upper bits carry nothing.
    template <typename Narrow, typename Wide, std::size_t Count>
    void LowParts(Narrow* values) {
        static_assert(std::is_integral_v<Narrow> && std::is_integral_v<Wide> && sizeof(Narrow) < sizeof(Wide));
        NarrowInto<Narrow, Wide, Count>(values, Take(Count * sizeof(Wide)));
    }
    // `width` bytes into `target` (which holds at least width bytes).
    void Text(char* target, std::size_t width) { std::memcpy(target, Take(width), width); }
    void Skip(std::size_t count) { Take(count); }
    std::size_t Remaining() const { return size_ - position_; }

private:
    const std::uint8_t* Take(std::size_t count) {
        assert(count <= size_ - position_ && "a field runs past the record's checked size");
        const std::uint8_t* field = data_ + position_;
        position_ += count;
        return field;
    }
    // Separate from the record's bytes, and of a count known here: the loop is done
    // many elements a step.
    template <typename Narrow, typename Wide, std::size_t Count>
    static void NarrowInto(Narrow* __restrict values, const std::uint8_t* __restrict bytes) {
        for (std::size_t i = 0; i < Count; ++i) {
            Wide wide;
            std::memcpy(&wide, bytes + i * sizeof(Wide), sizeof wide);
            values[i] = static_cast<Narrow>(FromLittleEndian(wide));
        }
    }
    template <typename T>
    static T FromLittleEndian(T value) {
        if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
            return value;
        } else {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
            std::memcpy(&value, bytes, sizeof(T));
            return value;
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace state
