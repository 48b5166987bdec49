/*
 * Defines the global format settings and the constants that hold their defaults. The globals start
 * from those constants, and ResetFormatSettings copies the same constants back, so a changed
 * default reaches both places. The AM and PM texts, the two currency layouts and the number of
 * decimals are written out in both places instead and must be kept in step by hand.
 */
#include "platform/runtime/FormatSettings.h"

namespace {

constexpr char kDecimalSeparator = '.';
constexpr char kThousandSeparator = ',';
constexpr const char* kCurrencyString = "$";
constexpr char kDateSeparator = '/';
constexpr char kTimeSeparator = ':';
constexpr const char* kShortDateFormat = "dd/mm/yyyy";
constexpr const char* kLongDateFormat = "dddd, d mmmm yyyy";
// Minutes are written nn, since mm is the month in the date formats above.
constexpr const char* kShortTimeFormat = "hh:nn";
constexpr const char* kLongTimeFormat = "hh:nn:ss";
// Thirteen entries for twelve months: the empty entry 0 lets a month number index the table
// directly, so 12 gives "Dec".
constexpr const char* kShortMonths[13] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonths[13] = {"", "January", "February", "March", "April",
                                         "May", "June", "July", "August", "September",
                                         "October", "November", "December"};
// The same scheme for days, with Sunday as 1 and Saturday as 7.
constexpr const char* kShortDays[8] = {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDays[8] = {"", "Sunday", "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

}  // namespace

// The single-byte settings are constant-initialised, so conversions run from other
// files' start-up code already see them.
char DecimalSeparator = kDecimalSeparator;
char ThousandSeparator = kThousandSeparator;
// The text settings are objects whose construction may happen at start-up, and the language leaves
// the order between source files open, so start-up code elsewhere must not count on them.
AnsiString CurrencyString = kCurrencyString;
unsigned char CurrencyFormat = 0;
unsigned char NegCurrFormat = 0;
// Format's 'm' specifier reads this at the moment of the call when it has no precision of its own.
unsigned char CurrencyDecimals = 2;
char DateSeparator = kDateSeparator;
char TimeSeparator = kTimeSeparator;
AnsiString ShortDateFormat = kShortDateFormat;
AnsiString LongDateFormat = kLongDateFormat;
AnsiString ShortTimeFormat = kShortTimeFormat;
AnsiString LongTimeFormat = kLongTimeFormat;
AnsiString TimeAMString = "AM";
AnsiString TimePMString = "PM";
AnsiString ShortMonthNames[13] = {kShortMonths[0], kShortMonths[1], kShortMonths[2], kShortMonths[3],
                                  kShortMonths[4], kShortMonths[5], kShortMonths[6], kShortMonths[7],
                                  kShortMonths[8], kShortMonths[9], kShortMonths[10],
                                  kShortMonths[11], kShortMonths[12]};
AnsiString LongMonthNames[13] = {kLongMonths[0], kLongMonths[1], kLongMonths[2], kLongMonths[3],
                                 kLongMonths[4], kLongMonths[5], kLongMonths[6], kLongMonths[7],
                                 kLongMonths[8], kLongMonths[9], kLongMonths[10], kLongMonths[11],
                                 kLongMonths[12]};
AnsiString ShortDayNames[8] = {kShortDays[0], kShortDays[1], kShortDays[2], kShortDays[3],
                               kShortDays[4], kShortDays[5], kShortDays[6], kShortDays[7]};
AnsiString LongDayNames[8] = {kLongDays[0], kLongDays[1], kLongDays[2], kLongDays[3],
                              kLongDays[4], kLongDays[5], kLongDays[6], kLongDays[7]};

// Describes the system and not a chosen format, so ResetFormatSettings leaves it alone.
TSysLocale SysLocale;

// Assigns the globals one after another without a lock, so it must not run while another thread is
// formatting.
void ResetFormatSettings() {
    DecimalSeparator = kDecimalSeparator;
    ThousandSeparator = kThousandSeparator;
    CurrencyString = kCurrencyString;
    CurrencyFormat = 0;
    NegCurrFormat = 0;
    CurrencyDecimals = 2;
    DateSeparator = kDateSeparator;
    TimeSeparator = kTimeSeparator;
    ShortDateFormat = kShortDateFormat;
    LongDateFormat = kLongDateFormat;
    ShortTimeFormat = kShortTimeFormat;
    LongTimeFormat = kLongTimeFormat;
    TimeAMString = "AM";
    TimePMString = "PM";
    // Starts at 0 so that the unused entry is restored too; the bounds here and below must match
    // the array sizes.
    for (int i = 0; i < 13; ++i) {
        ShortMonthNames[i] = kShortMonths[i];
        LongMonthNames[i] = kLongMonths[i];
    }
    for (int i = 0; i < 8; ++i) {
        ShortDayNames[i] = kShortDays[i];
        LongDayNames[i] = kLongDays[i];
    }
}
