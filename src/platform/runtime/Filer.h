#pragma once
// Component streaming: the writer and reader of a component's properties on a stream,
// and the filer they share, through which an object's DefineProperties names the
// properties it stores itself (typed values, or a block of bytes of its own format).
//
// A property list on the stream: for each property its name (a short text without a
// type byte: length, then bytes) and its value, then a null byte. Values are typed by
// a leading byte: end of list 0, list begin 1, integers of 1, 2 or 4 bytes (2, 3, 4),
// short text with a length byte (6), false (8), true (9), binary data with a 4-byte
// length (10), long text with a 4-byte length (12); numbers little-endian.
//
// The reader checks every type and length against the stream and raises EReadError
// naming what is wrong; a property name nobody defines is an error too.
#include <cstdint>
#include <functional>

#include "platform/runtime/AnsiString.h"

class TPersistent;
class TReader;
class TStream;
class TWriter;

enum TStreamValueType : std::uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaLString = 12,
};

using TReaderProc = std::function<void(TReader*)>;
using TWriterProc = std::function<void(TWriter*)>;
using TStreamProc = std::function<void(TStream*)>;

class TFiler {
public:
    explicit TFiler(TStream* Stream) : stream_(Stream) {}
    virtual ~TFiler() = default;
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    TStream* Stream() const { return stream_; }
    // The object this one is compared with when writing (what it inherits), or null.
    TPersistent* Ancestor() const { return ancestor_; }
    void SetAncestor(TPersistent* value) { ancestor_ = value; }

    // A property in typed values. HasData: whether the writer stores it.
    virtual void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                                bool HasData) = 0;
    // A property as a block of bytes: WriteData writes them, ReadData gets a stream of
    // exactly those bytes.
    virtual void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;

private:
    TStream* stream_;
    TPersistent* ancestor_ = nullptr;
};

class TWriter : public TFiler {
public:
    using TFiler::TFiler;

    void WriteListBegin();
    void WriteListEnd();
    // The smallest integer type that holds the value.
    void WriteInteger(int Value);
    void WriteBoolean(bool Value);
    // Short text up to 255 bytes, long text beyond.
    void WriteString(const AnsiString& Value);
    // The properties the object defines, then the end of the list.
    void WriteProperties(TPersistent* Instance);

    void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

private:
    void WriteByte(std::uint8_t value);
    void WriteLittle(std::uint32_t value, int bytes);
    void WritePropName(const AnsiString& name);
};

class TReader : public TFiler {
public:
    using TFiler::TFiler;

    // The type of the next value, without reading it.
    TStreamValueType NextValue(const char* what = "a value");
    // True (and nothing read) when the next value is the end of a list.
    bool EndOfList(const char* what = "a list");
    // Each names in its error message what the caller reads (what = "an item's state").
    void ReadListBegin(const char* what = "a list");
    void ReadListEnd(const char* what = "a list's end");
    int ReadInteger(const char* what = "an integer");
    bool ReadBoolean(const char* what = "a boolean");
    AnsiString ReadString(const char* what = "a text");
    // Reads a property list into the object: each name goes to the property the
    // object defines under it.
    void ReadProperties(TPersistent* Instance);

    void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

private:
    std::uint8_t ReadByte(const char* what);
    std::uint32_t ReadLittle(int bytes, const char* what);
    TStreamValueType ReadValueType(const char* what);
    // The number of bytes a length read from the stream promises, checked against what
    // the stream still holds.
    std::int64_t CheckedLength(std::uint32_t length, const char* what);
    [[noreturn]] void WrongType(std::uint8_t type, const char* what);

    AnsiString wantedProperty_;
    bool found_ = false;
};
