/*
 * Makes the C locale object once and hands out that same one.
 */
#include "platform/runtime/CLocale.h"

namespace fw::detail {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace fw::detail
