/*
 * Applies the box rules by building the box's on-screen name and leaving the parsing to
 * FieldWholeNumber, so a refusal names the box the operator has to correct.
 */
#include "state/TestStartBoxes.h"

#include "platform/runtime/Format.h"
#include "platform/runtime/SysUtils.h"
#include "state/TextNumbers.h"

namespace state {

std::int32_t HiResSwitchPoint(const AnsiString& text, const char* colour) {
    return FieldWholeNumber(text, Format("Hi Res. \"%s\" switch point", colour));
}

std::int32_t LambdaLabelPosition(const AnsiString& text, int row) {
    return FieldWholeNumber(text, Format("\"Position\" of row %d of the Hi.Res. lambda scale", row));
}

// Equal limits pass; 10 and 5 throw.
void CheckDialRange(std::int32_t min, std::int32_t max, int dial) {
    if (min > max)
        throw EConvertError(Format("Dial %d \"Min. Value\" holds %d, which lies above its \"Max. Value\" %d", dial,
                                   min, max));
}

}  // namespace state
