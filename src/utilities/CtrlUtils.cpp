// Work blocks, byte helpers and small text helpers.
#include "utilities/CtrlUtils.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/SystemText.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysUtils.h"

namespace {

// The size of every live block, by its pointer (blocks may be used from worker threads).
struct BlockTable {
    std::mutex lock;
    std::unordered_map<const void*, std::size_t> sizes;
};

// The table is built on first use, so blocks may be allocated even while other static objects are
// being constructed.
BlockTable& Blocks() {
    static BlockTable table;
    return table;
}

[[noreturn]] void RaiseNoBlock() { throw Exception("Invalid pointer operation: the pointer is no work block"); }

}  // namespace

void* AllocMemo(std::int32_t Size) {
    if (Size < 1) return nullptr;
    // calloc supplies the zero filling that callers are promised.
    void* block = std::calloc(static_cast<std::size_t>(Size), 1);
    if (!block) throw EOutOfMemory("Out of memory");
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> guard(t.lock);
    t.sizes[block] = static_cast<std::size_t>(Size);
    return block;
}

void* ReallocMemo(void* fpBlock, std::int32_t Size) {
    // Both hand-overs come before the lock is taken: AllocMemo and FreeMemo lock the same mutex,
    // which cannot be locked twice by one thread.
    if (!fpBlock) return AllocMemo(Size);
    if (Size < 1) {
        FreeMemo(fpBlock);
        return nullptr;
    }
    BlockTable& t = Blocks();
    // Held across realloc, so no other thread can register the released old address before its
    // entry here is removed.
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.sizes.find(fpBlock);
    if (it == t.sizes.end()) RaiseNoBlock();
    const std::size_t oldSize = it->second;
    const auto newSize = static_cast<std::size_t>(Size);
    void* block = std::realloc(fpBlock, newSize);
    // A failed realloc leaves the old block and its table entry valid, so the caller still owns
    // it.
    if (!block) throw EOutOfMemory("Out of memory");
    // realloc leaves added bytes undefined: growing from 100 to 160 bytes clears bytes 100 to 159.
    if (newSize > oldSize) std::memset(static_cast<char*>(block) + oldSize, 0, newSize - oldSize);
    // Erase first: the block may keep its address, and an insertion may rehash the table and
    // invalidate the iterator.
    t.sizes.erase(it);
    t.sizes[block] = newSize;
    return block;
}

void FreeMemo(void*& fpBlock) {
    if (!fpBlock) return;
    {
        BlockTable& t = Blocks();
        std::lock_guard<std::mutex> guard(t.lock);
        // The entry goes before the memory does; otherwise the heap could hand the address out
        // again while the table still listed it.
        if (t.sizes.erase(fpBlock) == 0) RaiseNoBlock();
    }
    std::free(fpBlock);
    fpBlock = nullptr;
}

std::int32_t GetMemoSize(const void* fpBlock) {
    if (!fpBlock) return 0;
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.sizes.find(fpBlock);
    return it == t.sizes.end() ? 0 : static_cast<std::int32_t>(it->second);
}

bool CompareMem(const void* fpBlock1, const void* fpBlock2, std::int32_t Size) {
    return Size < 1 || std::memcmp(fpBlock1, fpBlock2, static_cast<std::size_t>(Size)) == 0;
}

void* HugeOffset(void* HugePtr, std::ptrdiff_t Amount) {
    // The unsigned sum wraps, so a negative Amount steps backwards.
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(HugePtr) + Amount);
}

void HMemCpy(void* DstPtr, const void* SrcPtr, std::int32_t Amount) {
    if (Amount > 0) std::memmove(DstPtr, SrcPtr, static_cast<std::size_t>(Amount));
}

void HugeMove(void* Base, std::int32_t Dst, std::int32_t Src, std::int32_t Size) {
    if (Size < 1) return;
    auto* items = static_cast<char*>(Base);
    // Indexes are widened before multiplying: item 600000000 lies at byte 2400000000, beyond
    // 32-bit signed range.
    std::memmove(items + std::ptrdiff_t{Dst} * 4, items + std::ptrdiff_t{Src} * 4, static_cast<std::size_t>(Size) * 4);
}

AnsiString ResStr(const AnsiString& Ident) { return Ident; }

AnsiString GetEnvVar(const AnsiString& Name) {
    const char* value = std::getenv(fw::ToSystemText(Name).c_str());
    return value ? fw::ProgramText(value, "The value of " + Name) : AnsiString();
}

AnsiString AnsiUpperFirstChar(const AnsiString& S) {
    // Lowering everything first means "heLLO" becomes "Hello".
    AnsiString result = AnsiLowerCase(S);
    if (!result.IsEmpty()) result[1] = AnsiUpperCase(AnsiString(result[1]))[1];
    return result;
}

char* StrPAlloc(const AnsiString& S) {
    // Allocated with new[] to match the delete[] in StrDispose; the extra byte holds the
    // terminating zero.
    char* copy = new char[static_cast<std::size_t>(S.Length()) + 1];
    std::memcpy(copy, S.c_str(), static_cast<std::size_t>(S.Length()) + 1);
    return copy;
}

void StrDispose(char* Str) { delete[] Str; }

// The pointer holds only while S lives and is not changed.
char* StringToPChar(AnsiString& S) { return S.str().data(); }

AnsiString DropT(const AnsiString& S) {
    // Only the first letter is tested, so "Table" becomes "able".
    if (S.Length() > 1 && (S[1] == 'T' || S[1] == 't')) return S.SubString(2, S.Length() - 1);
    return S;
}

Variant MakeVariant(const Variant* Values, int High) {
    if (Values == nullptr || High < 0) return Null();
    if (High == 0) return Values[0];
    // High is the last index, not the count: High 2 copies three values.
    return VarArrayOf(std::vector<Variant>(Values, Values + High + 1));
}
