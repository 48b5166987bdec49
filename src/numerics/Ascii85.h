#pragma once
// ASCII85 between two streams. Full groups of four bytes are the published form
// (five characters "!".."u", four zero bytes as "z"); a final group of n = 1..3 bytes
// is written as the n + 1 base-85 digits of those bytes alone (not padded), and the
// text ends with "~>". Decoding skips carriage returns and line feeds, stops at "~"
// or the end of the input, and is the inverse of the encoding.
class TStream;

// Decoding results: every character valid, a character outside "!".."u" inside a
// group, that character being "z", and a group of five characters above 2^32 - 1
// (its low four bytes are written). The last offence stands; decoding goes on to
// the end regardless.
inline constexpr int kA85Ok = 0;
inline constexpr int kA85BadChar = -1;
inline constexpr int kA85MisplacedZ = -2;
inline constexpr int kA85GroupTooLarge = -3;

void EncodeASCII85(TStream* InStream, TStream* OutStream);
int DecodeASCII85(TStream* InStream, TStream* OutStream);
