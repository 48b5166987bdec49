/*
 * Defines the four window pointers, null at start, and maps a channel number to its six conversion
 * controls, so that callers can loop over channels instead of naming members.
 */
#include "state/AnalogWindowControls.h"

#include "platform/runtime/Format.h"
#include "platform/runtime/SysUtils.h"

TForm8Controls* Form8Controls = nullptr;
TForm10Controls* Form10Controls = nullptr;
TForm6Controls* Form6Controls = nullptr;
TForm11Controls* Form11Controls = nullptr;

namespace state {
namespace {

// Being noreturn, it lets the default cases below end without returning a value.
[[noreturn]] void NoChannel(int channel) {
    throw Exception(Format("channel %d is not one of this window's channels", channel));
}

}  // namespace

// Returns the addresses of the record's pointers, not the controls themselves: a slot can be
// filled through them, and may still hold null. They are valid only as long as the record. The
// order must follow ConversionSlots; factor, offset and delay share one type, so the compiler
// would not notice a swap.
ConversionSlots ConversionSlotsOf(TForm8Controls& c, int channel) {
    switch (channel) {
        case 1: return {&c.mul1edit, &c.mulch1group, &c.plus1edit, &c.plusch1group, &c.delay1edit, &c.invert1};
        case 2: return {&c.mul2edit, &c.mulch2group, &c.plus2edit, &c.plusch2group, &c.delay2edit, &c.invert2};
        case 3: return {&c.mul3edit, &c.mulch3group, &c.plus3edit, &c.plusch3group, &c.delay3edit, &c.invert3};
        case 4: return {&c.mul4edit, &c.mulch4group, &c.plus4edit, &c.plusch4group, &c.delay4edit, &c.invert4};
        case 5: return {&c.mul5edit, &c.mulch5group, &c.plus5edit, &c.plusch5group, &c.delay5edit, &c.invert5};
        default: NoChannel(channel);
    }
}

ConversionSlots ConversionSlotsOf(TForm10Controls& c, int channel) {
    switch (channel) {
        case 6: return {&c.mul6edit, &c.mulch6group, &c.plus6edit, &c.plusch6group, &c.delay6edit, &c.invert6};
        case 7: return {&c.mul7edit, &c.mulch7group, &c.plus7edit, &c.plusch7group, &c.delay7edit, &c.invert7};
        case 8: return {&c.mul8edit, &c.mulch8group, &c.plus8edit, &c.plusch8group, &c.delay8edit, &c.invert8};
        case 9: return {&c.mul9edit, &c.mulch9group, &c.plus9edit, &c.plusch9group, &c.delay9edit, &c.invert9};
        case 10: return {&c.mul10edit, &c.mulch10group, &c.plus10edit, &c.plusch10group, &c.delay10edit, &c.invert10};
        default: NoChannel(channel);
    }
}

}  // namespace state
