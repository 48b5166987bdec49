// Encoding and decoding of a check list box's items in a form stream.
#include "ux/CheckItemsStream.h"

#include "platform/runtime/Filer.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"

namespace ux {
namespace {

TCheckBoxState StateOf(int value) {
    // The range is checked before the cast, so a damaged stream raises an error and yields no
    // invalid state.
    if (value < cbUnchecked || value > cbGrayed) throw EReadError(Format("An item's state %d is none of 0, 1 and 2", value));
    return static_cast<TCheckBoxState>(value);
}

}  // namespace

// Each item is text, state, enabled, without a count: the list marks alone bound the items.
// ReadCheckItems reads the same order for CheckItemsVersion and later, so the two must change
// together.
void WriteCheckItems(TWriter* Writer, const std::vector<TCheckItem>& Items) {
    Writer->WriteListBegin();
    for (const TCheckItem& item : Items) {
        Writer->WriteString(item.text);
        Writer->WriteInteger(item.state);
        Writer->WriteBoolean(item.enabled);
    }
    Writer->WriteListEnd();
}

std::vector<TCheckItem> ReadCheckItems(TReader* Reader, int Version) {
    Reader->ReadListBegin();
    std::vector<TCheckItem> items;
    while (!Reader->EndOfList()) {
        TCheckItem item;
        item.text = Reader->ReadString();
        if (Version >= CheckItemsVersion) {
            item.state = StateOf(Reader->ReadInteger());
            item.enabled = Reader->ReadBoolean();
        } else {
            // Older streams hold two booleans, checked and enabled. From version 1 on the state
            // follows as an integer and replaces the boolean's value, since a boolean cannot
            // express cbGrayed. It must be read even so, or the next item would start at the wrong
            // place.
            item.state = Reader->ReadBoolean() ? cbChecked : cbUnchecked;
            item.enabled = Reader->ReadBoolean();
            if (Version > 0) item.state = StateOf(Reader->ReadInteger());
        }
        items.push_back(std::move(item));
    }
    Reader->ReadListEnd();
    return items;
}

void WriteCheckItems(TStream* Stream, const std::vector<TCheckItem>& Items) {
    TWriter writer(Stream);
    WriteCheckItems(&writer, Items);
}

std::vector<TCheckItem> ReadCheckItems(TStream* Stream, int Version) {
    TReader reader(Stream);
    return ReadCheckItems(&reader, Version);
}

}  // namespace ux
