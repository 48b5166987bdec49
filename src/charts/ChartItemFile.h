#pragma once
// The chart's item files: the binary file, which is the item list record after
// record (104 bytes each, little-endian, no header), and the readable text dump of
// the list for inspection. Encoding and decoding work on bytes in memory, so the
// chart reads a whole file, checks it, and only then touches its list.
//
// A record is refused (and with it the whole file) when its kind is not an item
// kind, its layer not 1 or 2, its text longer than 15 characters, its pen style or
// transparency byte out of range, a coordinate not a finite number, its line width
// outside 0..255, or its size or depth beyond +-30000 pixels (kMaxItemPixels), or
// when the file's length is not a whole number of records. Items whose values a file
// may not hold are not written either. Padding is written as zeros.
#include <string>
#include <vector>

#include "charts/ChartItems.h"

namespace zel {

inline constexpr int kItemRecordSize = 104;

void EncodeItemRecord(const TrcChartItem& item, unsigned char* record);
// False, with the reason in why, when the record does not hold a valid item.
bool DecodeItemRecord(const unsigned char* record, TrcChartItem& item, std::string& why);

// The bytes of the whole list; empty with the reason (naming the item) in why when an
// item holds a value a file may not hold.
std::string EncodeItemFile(const ChartItemStore& store, std::string& why);
// The items of a whole file; false with the reason (naming the record) when damaged.
bool DecodeItemFile(const std::string& bytes, std::vector<TrcChartItem>& items, std::string& why);

// Digits hexadecimal digits (1..8; 0 is taken as 1, more than 8 as 8) of value's low end.
std::string HexDigits(unsigned value, int digits);
// The text dump of the whole list, lines ended by "\n".
std::string ItemDump(const ChartItemStore& store);

}  // namespace zel
