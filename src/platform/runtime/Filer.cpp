/*
 * Stores an object's properties on a stream and reads them back, calling the object's own
 * DefineProperties in both directions. When writing, one call lets the object offer its
 * properties, and each offer with data becomes a name and a value. When reading, ReadProperties
 * takes a name from the stream, keeps it in wantedProperty_ and calls DefineProperties again for
 * that name; the matching offer reads the value and sets found_. Stored order therefore need not
 * match the order of definition, but each callback must consume exactly its own value.
 */
#include "platform/runtime/Filer.h"

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysUtils.h"

// ---------------------------------------------------------------- TWriter

void TWriter::WriteByte(std::uint8_t value) { Stream()->WriteBuffer(&value, 1); }

// Sends the lowest byte first: 0x1234 in two bytes becomes 34 12. bytes must not exceed 4, since
// shifting a 32-bit value by 32 or more is undefined.
void TWriter::WriteLittle(std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) WriteByte(static_cast<std::uint8_t>(value >> (8 * i)));
}

void TWriter::WriteListBegin() { WriteByte(vaList); }

void TWriter::WriteListEnd() { WriteByte(vaNull); }

void TWriter::WriteInteger(int Value) {
    // The unsigned casts below keep the low bytes of the two's complement form: -1 is stored as
    // vaInt8 and FF, while 200 no longer fits a signed byte and becomes vaInt16, C8, 00.
    if (Value >= -128 && Value <= 127) {
        WriteByte(vaInt8);
        WriteLittle(static_cast<std::uint32_t>(Value), 1);
    } else if (Value >= -32768 && Value <= 32767) {
        WriteByte(vaInt16);
        WriteLittle(static_cast<std::uint32_t>(Value), 2);
    } else {
        WriteByte(vaInt32);
        WriteLittle(static_cast<std::uint32_t>(Value), 4);
    }
}

void TWriter::WriteBoolean(bool Value) { WriteByte(Value ? vaTrue : vaFalse); }

void TWriter::WriteString(const AnsiString& Value) {
    const int n = Value.Length();
    if (n <= 255) {
        WriteByte(vaString);
        WriteLittle(static_cast<std::uint32_t>(n), 1);
    } else {
        WriteByte(vaLString);
        WriteLittle(static_cast<std::uint32_t>(n), 4);
    }
    if (n > 0) Stream()->WriteBuffer(Value.c_str(), n);
}

void TWriter::WritePropName(const AnsiString& name) {
    // An empty name would be written as a length of 0, which ReadProperties takes for the end of
    // the list; a length above 255 does not fit the single length byte.
    if (name.IsEmpty() || name.Length() > 255) throw EWriteError(Format("A property name of %d bytes", name.Length()));
    WriteLittle(static_cast<std::uint32_t>(name.Length()), 1);
    Stream()->WriteBuffer(name.c_str(), name.Length());
}

void TWriter::WriteProperties(TPersistent* Instance) {
    Instance->DefineProperties(this);
    WriteListEnd();
}

void TWriter::DefineProperty(const AnsiString& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteData(this);
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
    if (!HasData || !WriteData) return;
    // The length goes before the bytes, so the block is gathered in memory first. The name follows
    // only once WriteData has returned and the size has passed, so an exception from either leaves
    // no half-written property on the stream.
    TMemoryStream data;
    WriteData(&data);
    if (data.Size() > 0x7FFFFFFF) throw EWriteError(Format("The property %s holds more than 2 GiB", Name.c_str()));
    WritePropName(Name);
    WriteByte(vaBinary);
    WriteLittle(static_cast<std::uint32_t>(data.Size()), 4);
    data.SetPosition(0);
    if (data.Size() > 0) Stream()->CopyFrom(&data, data.Size());
}

// ---------------------------------------------------------------- TReader

std::uint8_t TReader::ReadByte(const char* what) {
    std::uint8_t b = 0;
    if (Stream()->Read(&b, 1) != 1) throw EReadError(Format("The stream ends inside %s", what));
    return b;
}

std::uint32_t TReader::ReadLittle(int bytes, const char* what) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(ReadByte(what)) << (8 * i);
    return v;
}

TStreamValueType TReader::ReadValueType(const char* what) { return static_cast<TStreamValueType>(ReadByte(what)); }

void TReader::WrongType(std::uint8_t type, const char* what) {
    throw EReadError(Format("The stream holds value type %d where %s should be", type, what));
}

std::int64_t TReader::CheckedLength(std::uint32_t length, const char* what) {
    const std::int64_t left = Stream()->Size() - Stream()->Position();
    // Compared in 64 bits, so that a length above 2 GiB does not turn negative and pass. With 10
    // bytes left, 10 is accepted and 11 raises.
    if (static_cast<std::int64_t>(length) > left)
        throw EReadError(Format("%s of %u bytes is longer than the %d bytes left", what, length, static_cast<int>(left)));
    return length;
}

TStreamValueType TReader::NextValue(const char* what) {
    const TStreamValueType type = ReadValueType(what);
    // Steps back over the byte just read, so the stream must be able to seek.
    Stream()->Seek(-1, soFromCurrent);
    return type;
}

bool TReader::EndOfList(const char* what) { return NextValue(what) == vaNull; }

void TReader::ReadListBegin(const char* what) {
    if (const std::uint8_t type = ReadValueType(what); type != vaList) WrongType(type, what);
}

void TReader::ReadListEnd(const char* what) {
    if (const std::uint8_t type = ReadValueType(what); type != vaNull) WrongType(type, what);
}

int TReader::ReadInteger(const char* what) {
    switch (const std::uint8_t type = ReadValueType(what)) {
        // The signed cast restores the sign: the byte FF becomes -1, not 255.
        case vaInt8: return static_cast<std::int8_t>(ReadLittle(1, what));
        case vaInt16: return static_cast<std::int16_t>(ReadLittle(2, what));
        case vaInt32: return static_cast<std::int32_t>(ReadLittle(4, what));
        default: WrongType(type, what);
    }
}

bool TReader::ReadBoolean(const char* what) {
    const std::uint8_t type = ReadValueType(what);
    if (type != vaFalse && type != vaTrue) WrongType(type, what);
    return type == vaTrue;
}

AnsiString TReader::ReadString(const char* what) {
    std::uint32_t n = 0;
    const std::uint8_t type = ReadValueType(what);
    if (type == vaString) n = ReadLittle(1, what);
    else if (type == vaLString) n = ReadLittle(4, what);
    else WrongType(type, what);
    // Checked before the string is allocated, so a damaged length fails here instead of asking for
    // up to 4 GiB.
    CheckedLength(n, "A text");
    std::string text(n, '\0');
    if (n > 0) Stream()->ReadBuffer(text.data(), static_cast<int>(n));
    return AnsiString(text);
}

void TReader::ReadProperties(TPersistent* Instance) {
    for (std::uint8_t length = ReadByte("a property list"); length != 0; length = ReadByte("a property list")) {
        std::string name(length, '\0');
        CheckedLength(length, "A property name");
        Stream()->ReadBuffer(name.data(), length);
        wantedProperty_ = AnsiString(name);
        found_ = false;
        Instance->DefineProperties(this);
        // Nobody has consumed the value, and its first byte would otherwise be taken for the
        // length of the next name.
        if (!found_) throw EReadError(Format("Property %s does not exist", name.c_str()));
    }
}

void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
    if (found_ || !ReadData || !SameText(Name, wantedProperty_)) return;
    // Set before the call because ReadData may itself run ReadProperties on this reader and
    // overwrite wantedProperty_. found_ is still true when that returns, so the object's remaining
    // definitions do not read again.
    found_ = true;
    ReadData(this);
}

void TReader::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
    if (found_ || !ReadData || !SameText(Name, wantedProperty_)) return;
    found_ = true;
    if (const std::uint8_t type = ReadValueType("binary data"); type != vaBinary) WrongType(type, "binary data");
    const std::int64_t n = CheckedLength(ReadLittle(4, "binary data"), "Binary data");
    // ReadData gets its own copy of the block: it cannot read past the end, and bytes it leaves
    // unread do no harm, as the main stream already stands at the next name.
    TMemoryStream data;
    if (n > 0) data.CopyFrom(Stream(), n);
    data.SetPosition(0);
    ReadData(&data);
}
