/*
 * Starts a silent unwind by throwing EAbort with the SOperationAborted text.
 */
#include "platform/runtime/SysUtils.h"

#include "platform/runtime/ResourceStrings.h"

void Abort() { throw EAbort(SOperationAborted); }
