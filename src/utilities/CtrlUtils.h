#pragma once
// Memory-block, pointer, text and command-line helpers of the component library.
//
// Work blocks (AllocMemo ...) are zero-filled heap blocks that the caller holds by a
// plain pointer; the library keeps each block's size, so GetMemoSize answers for any
// pointer (0 for one that is no block). The colour reduction and the picture coders
// keep their large tables in them.
#include <cstddef>
#include <cstdint>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/Variants.h"

// --- Work blocks.
// A new zero-filled block of Size bytes; null when Size < 1. EOutOfMemory when the
// heap refuses.
void* AllocMemo(std::int32_t Size);
// The block resized (it may move); new bytes are zero. A null block is allocated, a
// Size below 1 frees the block and gives null. Exception for a pointer that is no block.
void* ReallocMemo(void* fpBlock, std::int32_t Size);
// Frees the block and sets the pointer to null; nothing for null. Exception for a
// pointer that is no block.
void FreeMemo(void*& fpBlock);
template <class T>
void FreeMemo(T*& fpBlock) {
    void* p = fpBlock;
    FreeMemo(p);
    fpBlock = nullptr;
}
// Size in bytes of the block; 0 for null or a pointer that is no block.
std::int32_t GetMemoSize(const void* fpBlock);

// --- Pointers and bytes.
// The two areas hold the same Size bytes (true for Size < 1).
bool CompareMem(const void* fpBlock1, const void* fpBlock2, std::int32_t Size);
void* HugeOffset(void* HugePtr, std::ptrdiff_t Amount);
template <class T>
void HugeInc(T*& HugePtr, std::ptrdiff_t Amount) {
    HugePtr = reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(HugePtr) + Amount);
}
template <class T>
void HugeDec(T*& HugePtr, std::ptrdiff_t Amount) {
    HugePtr = reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(HugePtr) - Amount);
}
// Copies Amount bytes; the areas may overlap.
void HMemCpy(void* DstPtr, const void* SrcPtr, std::int32_t Amount);
// Moves Size 4-byte items of the array at Base from index Src to index Dst (overlap allowed).
void HugeMove(void* Base, std::int32_t Dst, std::int32_t Src, std::int32_t Size);

// --- Texts.
// Every message text of the library passes through here; it is returned unchanged.
AnsiString ResStr(const AnsiString& Ident);
// The environment variable's value in the program's text; empty when it is not set.
// A value that text cannot hold raises fw::ESystemText naming the variable.
AnsiString GetEnvVar(const AnsiString& Name);
// The text in lower case with its first character in upper case.
AnsiString AnsiUpperFirstChar(const AnsiString& S);
// A new zero-terminated copy of S; free it with StrDispose.
char* StrPAlloc(const AnsiString& S);
void StrDispose(char* Str);
// S's own zero-terminated characters.
char* StringToPChar(AnsiString& S);
// A class name without its type prefix: "TForm" gives "Form"; a lone "T" stays.
AnsiString DropT(const AnsiString& S);
// Values[0..High]: no value (High below 0) gives Null, one value that value itself,
// more a variant array of them all.
Variant MakeVariant(const Variant* Values, int High);

// --- Command line.
// Cuts the command line into parameters: blanks and controls separate them, double
// quotes enclose runs with blanks (the quotes are dropped), and "" alone is skipped.
// ExeName gets the first parameter; Params the others, joined by single blanks, each
// one that holds a blank enclosed in double quotes again. Both are cleared first.
void SplitCommandLine(const AnsiString& CmdLine, AnsiString& ExeName, AnsiString& Params);

namespace ux {
// The number of parameters of a command line (cut as above), and parameter Index
// (0 = the program; empty beyond the last).
int CommandLineParamCount(const AnsiString& CmdLine);
AnsiString CommandLineParamStr(const AnsiString& CmdLine, int Index);
}  // namespace ux
