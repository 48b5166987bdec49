/*
 * Defines the message texts as inline constexpr pointers, so including files share one definition
 * of each and nothing is built at start-up. A text with placeholders fixes how many arguments its
 * caller passes to Format, of which kind and in which order.
 */
#pragma once
// The runtime's message texts. Texts with %s / %d are filled in with Format.
// The windows' code passes some of them on by name (for example SInvalidTime).

inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidDate = "'%s' is not a valid date";
inline constexpr const char* SInvalidTime = "'%s' is not a valid time";
inline constexpr const char* SInvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* SDateEncodeError = "Invalid argument to date encode";
inline constexpr const char* STimeEncodeError = "Invalid argument to time encode";
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SArgumentMissing = "No argument for format '%s'";
inline constexpr const char* SOperationAborted = "Operation aborted";
inline constexpr const char* SRangeError = "Range check error";

inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SListCapacityError = "List capacity out of bounds (%d)";
inline constexpr const char* SListCountError = "List count out of bounds (%d)";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted string list";

// Streams.cpp fills in the file name and may append a full stop and the system's reason, so one at
// the end here would be doubled.
inline constexpr const char* SFOpenError = "Cannot open file \"%s\"";
inline constexpr const char* SFCreateError = "Cannot create file \"%s\"";
inline constexpr const char* SReadError = "Stream read error";
// Raised bare for a short write; the saving code adds the system's reason when errno holds one.
inline constexpr const char* SWriteError = "Stream write error";
// TMemoryStream::SetSize raises this text for a negative size.
inline constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";
inline constexpr const char* SInvalidFileName = "Invalid file name - %s";
inline constexpr const char* SLineTooLong = "Line too long";
inline constexpr const char* SNoMDIForm = "Cannot create form. No MDI forms are currently active";
// Takes the code first and the explanation second, which starts on its own line.
inline constexpr const char* SWin32Error = "Win32 Error.  Code: %d.\n%s";
inline constexpr const char* SUnkWin32Error = "A Win32 API function failed";
inline constexpr const char* SOutOfResources = "Out of system resources";
inline constexpr const char* SNoTimers = "Not enough timers available";
