// Encoding and decoding of a check list box's items in a form stream.
#include "widgets/CheckItemsStream.h"

#include "platform/runtime/Filer.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"

namespace ux {
namespace {

// Checks the range before the cast, so a damaged stream raises EReadError instead of yielding a
// state outside the enumeration.
TCheckBoxState StateOf(int value) {
    if (value < cbUnchecked || value > cbGrayed) throw EReadError(Format("An item's state %d is none of 0, 1 and 2", value));
    return static_cast<TCheckBoxState>(value);
}

}  // namespace

// The order text, state, enabled must match the branch for CheckItemsVersion in ReadCheckItems.
// The version itself is not written here, so the caller has to know it when reading back.
void WriteCheckItems(TWriter* Writer, const std::vector<TCheckItem>& Items) {
    Writer->WriteListBegin();
    for (const TCheckItem& item : Items) {
        Writer->WriteString(item.text);
        Writer->WriteInteger(item.state);
        Writer->WriteBoolean(item.enabled);
    }
    Writer->WriteListEnd();
}

// Reads three layouts, chosen by Version. An exception partway through discards the items read so
// far.
std::vector<TCheckItem> ReadCheckItems(TReader* Reader, int Version) {
    Reader->ReadListBegin("the item list");
    std::vector<TCheckItem> items;
    while (!Reader->EndOfList("the list")) {
        TCheckItem item;
        item.text = Reader->ReadString("an item's text");
        if (Version >= CheckItemsVersion) {
            item.state = StateOf(Reader->ReadInteger("an item's state"));
            item.enabled = Reader->ReadBoolean("an item's enabled flag");
        } else {
            // Older layouts hold a checked flag, which cannot express the grayed state.
            item.state = Reader->ReadBoolean("an item's checked flag") ? cbChecked : cbUnchecked;
            item.enabled = Reader->ReadBoolean("an item's enabled flag");
            // Versions between 0 and CheckItemsVersion append the full state, which overrides the
            // flag. The flag must still be read to keep the stream in step.
            if (Version > 0) item.state = StateOf(Reader->ReadInteger("an item's state"));
        }
        items.push_back(std::move(item));
    }
    Reader->ReadListEnd("the list's end");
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
