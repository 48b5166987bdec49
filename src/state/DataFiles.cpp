/*
 * Moves whole files between disk and a byte vector, and single fields between that vector and
 * typed values. FieldWriter appends fields; FieldReader takes them off in the same order, by a
 * position that only moves forward. The reader keeps a reference, so its bytes must outlive it.
 */
#include "state/DataFiles.h"

#include <cstring>

#include "platform/runtime/Format.h"
#include "platform/runtime/Streams.h"
#include "state/Settings.h"

namespace state {

AnsiString InProgramDir(const AnsiString& fileName) {
    // strnlen stops at the array's end even if no terminator is found.
    std::string folder(program_dir, strnlen(program_dir, sizeof program_dir));
    // Without a folder the bare name stays relative to the current directory.
    if (folder.empty()) return fileName;
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return AnsiString((folder + fileName.str()).c_str());
}

bool ReadWholeFile(const AnsiString& path, Bytes& bytes, AnsiString* reason) {
    try {
        TFileStream stream(path, fmOpenRead | fmShareDenyWrite);
        const std::int64_t size = stream.Size();
        // Checked before allocating; it also keeps the size within the int that ReadBuffer is
        // given.
        if (size > kMaxDataFileSize) {
            if (reason != nullptr)
                *reason = Format("%s is %d bytes long, larger than any data file of the program", path,
                                 static_cast<long long>(size));
            return false;
        }
        // Filled apart from the caller's vector, which therefore stays unchanged when a read
        // fails.
        Bytes read(static_cast<std::size_t>(size));
        if (size > 0) stream.ReadBuffer(read.data(), static_cast<int>(size));
        bytes = std::move(read);
        return true;
    } catch (const Exception& error) {
        if (reason != nullptr) *reason = error.Message;
        return false;
    }
}

void WriteWholeFile(const AnsiString& path, const Bytes& bytes) {
    SaveFileSafely(path, [&bytes](TStream& stream) {
        if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    });
}

// Low byte first on any host: 0x1234 with count 2 becomes 34 12.
void FieldWriter::Unsigned(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void FieldWriter::F32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Unsigned(bits, 4);
}

void FieldWriter::F64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Unsigned(bits, 8);
}

// Always adds exactly width bytes. "ABC" in width 5 gets two zeros; a text that fills the width
// gets no terminator.
void FieldWriter::Text(const char* text, std::size_t width) {
    const std::size_t length = strnlen(text, width);
    bytes_.insert(bytes_.end(), text, text + length);
    bytes_.insert(bytes_.end(), width - length, 0);
}

void FieldReader::Need(std::size_t count) const {
    // Subtracting avoids the overflow that position_ + count could have; position_ never passes
    // the size, as each advance follows this check. With 10 bytes, position 8 and count 4, 4 > 2
    // throws and names bytes 8 to 11.
    if (count > bytes_.size() - position_)
        throw EShortRecord(Format("the data ends at byte %u, a field needs bytes %u to %u",
                                  static_cast<unsigned>(bytes_.size()), static_cast<unsigned>(position_),
                                  static_cast<unsigned>(position_ + count - 1)));
}

std::uint64_t FieldReader::Unsigned(int count) {
    // Throws before position_ moves, so a failed read leaves the reader where it was.
    Need(static_cast<std::size_t>(count));
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(bytes_[position_ + i]) << (8 * i);
    position_ += static_cast<std::size_t>(count);
    return value;
}

float FieldReader::F32() {
    const std::uint32_t bits = static_cast<std::uint32_t>(Unsigned(4));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double FieldReader::F64() {
    const std::uint64_t bits = Unsigned(8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Copies the padding too and adds no terminator, so a completely filled field leaves target
// unterminated.
void FieldReader::Text(char* target, std::size_t width) {
    Need(width);
    std::memcpy(target, bytes_.data() + position_, width);
    position_ += width;
}

}  // namespace state
