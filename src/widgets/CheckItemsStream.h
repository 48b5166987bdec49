#pragma once
// The item list of a check list box as a form stream holds it (the "Strings"
// property): a list of values, for each item its text, its state (0 unchecked,
// 1 checked, 2 grayed) and its enabled flag. Streams written before version 202
// hold a checked flag and the enabled flag, and (above version 0) the state after them.
//
// The values are those of a component stream (platform/runtime/Filer.h).
//
// ReadCheckItems checks every type, length and state against the stream and raises
// EReadError naming what is wrong; nothing is returned then.
#include <vector>

#include "platform/framework/ControlTypes.h"
#include "platform/runtime/AnsiString.h"

class TReader;
class TStream;
class TWriter;

namespace ux {

struct TCheckItem {
    AnsiString text;
    TCheckBoxState state = cbUnchecked;
    bool enabled = true;
};

// The version this program writes.
constexpr int CheckItemsVersion = 202;

void WriteCheckItems(TStream* Stream, const std::vector<TCheckItem>& Items);
std::vector<TCheckItem> ReadCheckItems(TStream* Stream, int Version);
// The same as one value of a component stream's property.
void WriteCheckItems(TWriter* Writer, const std::vector<TCheckItem>& Items);
std::vector<TCheckItem> ReadCheckItems(TReader* Reader, int Version);

}  // namespace ux
