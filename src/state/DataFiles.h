#pragma once
// The program's data files are raw dumps of fixed fields: little-endian 2- and 4-byte
// integers, 4-byte floats, 8-byte doubles and zero-padded character fields, with no
// header. These helpers read a whole file, take its fields apart with every read
// checked against the file's length, build a new file field by field, and write it
// so that the old file stays whole until the new one is complete.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/SysUtils.h"

namespace state {

using Bytes = std::vector<std::uint8_t>;

// A field read past the end of the data.
class EShortRecord : public Exception {
public:
    explicit EShortRecord(const AnsiString& Msg) : Exception(Msg) {}
};

// The path of a settings file in the program's folder (program_dir).
AnsiString InProgramDir(const AnsiString& fileName);

// The largest file ReadWholeFile takes (the program's data files are far smaller).
inline constexpr std::int64_t kMaxDataFileSize = 16 * 1024 * 1024;

// The whole file; false (with the system's reason) when it cannot be read.
bool ReadWholeFile(const AnsiString& path, Bytes& bytes, AnsiString* reason = nullptr);
// Replaces the file with the bytes: written beside it and renamed into place only
// when complete. Raises EFCreateError / EWriteError and leaves the old file whole.
void WriteWholeFile(const AnsiString& path, const Bytes& bytes);

class FieldWriter {
public:
    void I16(std::int16_t value) { Unsigned(static_cast<std::uint16_t>(value), 2); }
    void U16(std::uint16_t value) { Unsigned(value, 2); }
    void I32(std::int32_t value) { Unsigned(static_cast<std::uint32_t>(value), 4); }
    void U32(std::uint32_t value) { Unsigned(value, 4); }
    void F32(float value);
    void F64(double value);
    // The first `width` bytes of the zero-terminated text, zero-padded.
    void Text(const char* text, std::size_t width);
    const Bytes& Data() const { return bytes_; }

private:
    void Unsigned(std::uint64_t value, int count);
    Bytes bytes_;
};

class FieldReader {
public:
    explicit FieldReader(const Bytes& bytes) : bytes_(bytes) {}
    std::int16_t I16() { return static_cast<std::int16_t>(Unsigned(2)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
    std::int32_t I32() { return static_cast<std::int32_t>(Unsigned(4)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    float F32();
    double F64();
    // `width` bytes into `target` (which holds at least width bytes).
    void Text(char* target, std::size_t width);
    std::size_t Position() const { return position_; }

private:
    std::uint64_t Unsigned(int count);
    void Need(std::size_t count) const;
    const Bytes& bytes_;
    std::size_t position_ = 0;
};

}  // namespace state
