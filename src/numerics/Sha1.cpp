/*
 * Turns a message given in pieces into a SHA-1 digest. Update keeps a remainder shorter than a
 * block in pending_ and hands whole blocks to Sha1Blocks; Final sends the padding and the length
 * through the same Update, then reads the digest from h_. The helpers for strings, streams and
 * files run one local context through that path.
 */
#include "numerics/Sha1.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/runtime/Streams.h"
#include "numerics/Sha1Blocks.h"

void TSHA1Context::Block(const std::uint8_t* p) { zel::detail::Sha1Blocks(h_.data(), p, 1); }

void TSHA1Context::Update(const std::uint8_t* data, std::size_t n) {
    totalBytes_ += n;
    if (pendingBytes_ > 0) {
        const std::size_t take = std::min(n, pending_.size() - pendingBytes_);
        std::memcpy(pending_.data() + pendingBytes_, data, take);
        pendingBytes_ += take;
        data += take;
        n -= take;
        if (pendingBytes_ < pending_.size()) return;
        Block(pending_.data());
        pendingBytes_ = 0;
    }
    // pending_ is empty at this point, so whole blocks are hashed straight from the caller's
    // memory and just the tail is copied.
    if (n >= 64) zel::detail::Sha1Blocks(h_.data(), data, n / 64);
    data += n / 64 * 64;
    n %= 64;
    if (n > 0) std::memcpy(pending_.data(), data, n);
    pendingBytes_ = n;
}

TSHA1Digest TSHA1Context::Final() {
    // Taken before the padding, because Update counts those bytes in totalBytes_ too.
    const std::uint64_t bits = totalBytes_ * 8;
    static const std::uint8_t kPad[64] = {0x80};
    // Fills a block up to byte 56, leaving 8 for the length: 3 pending bytes take 53, while 60
    // take 60 and run into a second block. The result lies in 1..64, so kPad is long enough.
    const std::size_t padBytes = pendingBytes_ < 56 ? 56 - pendingBytes_ : 120 - pendingBytes_;
    Update(kPad, padBytes);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Update(length, 8);
    TSHA1Digest digest{};
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<std::uint8_t>(h_[i] >> (24 - 8 * k));
    *this = TSHA1Context();
    return digest;
}

TSHA1Digest SHA1FromString(const AnsiString& S) {
    TSHA1Context context;
    context.Update(reinterpret_cast<const std::uint8_t*>(S.data()), static_cast<std::size_t>(S.Length()));
    return context.Final();
}

TSHA1Digest SHA1FromStream(TStream* Stream) {
    TSHA1Context context;
    std::uint8_t piece[1024];
    for (int got; (got = Stream->Read(piece, sizeof piece)) > 0;)
        context.Update(piece, static_cast<std::size_t>(got));
    return context.Final();
}

TSHA1Digest SHA1FromFile(const AnsiString& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    return SHA1FromStream(&file);
}

AnsiString SHA1DigestToHex(const TSHA1Digest& Digest) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t b : Digest) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return AnsiString(std::move(text));
}
