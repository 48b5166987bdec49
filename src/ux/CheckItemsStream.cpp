// Encoding and decoding of a check list box's items in a form stream.
#include "ux/CheckItemsStream.h"

#include <cstdint>

#include "platform/runtime/Format.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"

namespace ux {
namespace {

enum ValueType : std::uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaFalse = 8,
    vaTrue = 9,
    vaLString = 12,
};

void WriteByte(TStream* s, std::uint8_t b) { s->WriteBuffer(&b, 1); }

void WriteLittle(TStream* s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) WriteByte(s, static_cast<std::uint8_t>(v >> (8 * i)));
}

void WriteInteger(TStream* s, int v) {
    if (v >= -128 && v <= 127) {
        WriteByte(s, vaInt8);
        WriteLittle(s, static_cast<std::uint32_t>(v), 1);
    } else if (v >= -32768 && v <= 32767) {
        WriteByte(s, vaInt16);
        WriteLittle(s, static_cast<std::uint32_t>(v), 2);
    } else {
        WriteByte(s, vaInt32);
        WriteLittle(s, static_cast<std::uint32_t>(v), 4);
    }
}

void WriteText(TStream* s, const AnsiString& text) {
    const int n = text.Length();
    if (n <= 255) {
        WriteByte(s, vaString);
        WriteLittle(s, static_cast<std::uint32_t>(n), 1);
    } else {
        WriteByte(s, vaLString);
        WriteLittle(s, static_cast<std::uint32_t>(n), 4);
    }
    if (n > 0) s->WriteBuffer(text.c_str(), n);
}

class Reader {
public:
    explicit Reader(TStream* s) : s_(s) {}

    std::uint8_t Byte(const char* what) {
        std::uint8_t b = 0;
        if (s_->Read(&b, 1) != 1) throw EReadError(Format("The item list ends inside %s", what));
        return b;
    }
    std::uint32_t Little(int bytes, const char* what) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(Byte(what)) << (8 * i);
        return v;
    }
    int Integer(const char* what) {
        switch (const std::uint8_t type = Byte(what)) {
            case vaInt8: return static_cast<std::int8_t>(Little(1, what));
            case vaInt16: return static_cast<std::int16_t>(Little(2, what));
            case vaInt32: return static_cast<std::int32_t>(Little(4, what));
            default: throw EReadError(Format("The item list holds value type %d where %s should be", type, what));
        }
    }
    bool Boolean(const char* what) {
        const std::uint8_t type = Byte(what);
        if (type != vaFalse && type != vaTrue)
            throw EReadError(Format("The item list holds value type %d where %s should be", type, what));
        return type == vaTrue;
    }
    AnsiString Text(std::uint8_t type) {
        std::uint32_t n = 0;
        if (type == vaString) n = Little(1, "an item's text");
        else if (type == vaLString) n = Little(4, "an item's text");
        else throw EReadError(Format("The item list holds value type %d where an item's text should be", type));
        const std::int64_t left = s_->Size() - s_->Position();
        if (static_cast<std::int64_t>(n) > left)
            throw EReadError(Format("An item's text of %u bytes is longer than the %d bytes left", n,
                                    static_cast<int>(left)));
        std::string text(n, '\0');
        if (n > 0) s_->ReadBuffer(text.data(), static_cast<int>(n));
        return AnsiString(text);
    }

private:
    TStream* s_;
};

TCheckBoxState StateOf(int value) {
    if (value < cbUnchecked || value > cbGrayed) throw EReadError(Format("An item's state %d is none of 0, 1 and 2", value));
    return static_cast<TCheckBoxState>(value);
}

}  // namespace

void WriteCheckItems(TStream* Stream, const std::vector<TCheckItem>& Items) {
    WriteByte(Stream, vaList);
    for (const TCheckItem& item : Items) {
        WriteText(Stream, item.text);
        WriteInteger(Stream, item.state);
        WriteByte(Stream, item.enabled ? vaTrue : vaFalse);
    }
    WriteByte(Stream, vaNull);
}

std::vector<TCheckItem> ReadCheckItems(TStream* Stream, int Version) {
    Reader in(Stream);
    if (const std::uint8_t type = in.Byte("the list's start"); type != vaList)
        throw EReadError(Format("The item list starts with value type %d instead of a list", type));
    std::vector<TCheckItem> items;
    for (std::uint8_t type = in.Byte("the list"); type != vaNull; type = in.Byte("the list")) {
        TCheckItem item;
        item.text = in.Text(type);
        if (Version >= CheckItemsVersion) {
            item.state = StateOf(in.Integer("an item's state"));
            item.enabled = in.Boolean("an item's enabled flag");
        } else {
            item.state = in.Boolean("an item's checked flag") ? cbChecked : cbUnchecked;
            item.enabled = in.Boolean("an item's enabled flag");
            if (Version > 0) item.state = StateOf(in.Integer("an item's state"));
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace ux
