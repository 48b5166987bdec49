#pragma once
// The layer's locale settings, read by the conversions, Format and the date and
// time routines. The program runs with one fixed Western locale whatever the
// system's: '.' as decimal separator (StrToFloat also accepts ','), ',' between
// thousands, dates as dd/mm/yyyy and times as hh:nn:ss. A test or the start-up code
// may change them; they are plain globals of the user-interface thread.
#include "platform/runtime/AnsiString.h"

extern char DecimalSeparator;
extern char ThousandSeparator;
extern AnsiString CurrencyString;
extern unsigned char CurrencyFormat;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
extern unsigned char NegCurrFormat;    // 0 "($1)" ... 15 "(1 $)"
extern unsigned char CurrencyDecimals;

extern char DateSeparator;
extern char TimeSeparator;
extern AnsiString ShortDateFormat;
extern AnsiString LongDateFormat;
extern AnsiString ShortTimeFormat;
extern AnsiString LongTimeFormat;
extern AnsiString TimeAMString;
extern AnsiString TimePMString;
// 1-based as the windows' code indexes them: ShortMonthNames[1] is "Jan",
// ShortDayNames[1] is "Sun". Entry 0 is unused.
extern AnsiString ShortMonthNames[13];
extern AnsiString LongMonthNames[13];
extern AnsiString ShortDayNames[8];
extern AnsiString LongDayNames[8];

// Puts every setting back to the program's defaults above.
void ResetFormatSettings();

// The kind of script of the system's locale, whatever formats the program uses: set
// at start-up from the system's locale (TApplication::Initialize), false until then.
// FarEast: Chinese, Japanese, Korean (a date may carry an era before it and a weekday
// name after it); MiddleEast: a language written right to left.
struct TSysLocale {
    bool FarEast = false;
    bool MiddleEast = false;
};
extern TSysLocale SysLocale;
