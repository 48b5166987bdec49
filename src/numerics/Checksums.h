#pragma once
// CRC-16 (polynomial 0x1021, most significant bit first; the XMODEM parameters start
// at 0, the CCITT-FALSE ones at 0xFFFF, neither inverted at the end) and the CRC-32 of
// zip and zlib, of byte buffers and files. A buffer is read up to NumBytes bytes and
// never beyond its size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/AnsiString.h"

enum TCRC16Mode : std::uint8_t { crcZModem, crcCCITT };

std::uint16_t CalcNextCRC16(std::uint8_t b, std::uint16_t CRC);
std::uint16_t CRC16ofBuffer(const std::vector<std::uint8_t>& Buffer, int NumBytes, TCRC16Mode Mode);

// One step of the reflected CRC-32 register (polynomial 0xEDB88320), not inverted.
std::uint32_t CalcNextCRC32(std::uint8_t b, std::uint32_t CRC);
// The CRC-32 of the first NumBytes bytes; 0 for NumBytes below 1.
std::uint32_t CRC32ofBuffer(const std::vector<std::uint8_t>& Buffer, int NumBytes);
// Continues a CRC-32 (0 to start) over n more bytes.
std::uint32_t UpdateCRC32(std::uint32_t crc, const std::uint8_t* data, std::size_t n);
// The CRC-32 of a whole file; 0 when it cannot be opened or read (TryCalcCRC32ofFile
// tells the failure apart from a CRC of 0).
std::uint32_t CalcCRC32ofFile(const AnsiString& FileName);
bool TryCalcCRC32ofFile(const AnsiString& FileName, std::uint32_t& CRC);
