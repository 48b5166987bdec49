#pragma once
// Reading, replacing and finding the entries of a class's table of virtual methods
// (see ClassReference.h for the table). Index 1 is the class's first virtual method; an
// index outside the table, or a search that reaches the table's end, raises
// EVirtualMethodError and reads nothing beyond the table.
//
// A table's entries are the function pointers from its first entry on, up to the first
// word that does not point into the code of the program or of a library it loaded (a
// further table of the class begins with an offset word); they are read only within the
// table's symbol (its extent in the symbol tables of the file that holds it). A file
// stripped of its symbols leaves that extent unknown: its tables end at that first word.
//
// Replacing an entry changes every object of that class (not of classes derived from it:
// each has a table of its own). The table lies in memory the loader made read-only: the
// page is made writable for the write and given its protection back afterwards.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/runtime/ClassReference.h"
#include "platform/runtime/SysUtils.h"

class EVirtualMethodError : public Exception {
public:
    using Exception::Exception;
};

// The number of entries in the class's table.
int VirtualMethodCount(TClassReference Class);
// The address in entry index.
void* GetVirtualMethodAddress(TClassReference Class, int Index);
// Writes address into entry index and returns the address it held. When the page
// cannot be made writable the table is left as it was (and the old address returned).
void* SetVirtualMethodAddress(TClassReference Class, int Index, void* Address);
// The first index whose entry holds address.
int FindVirtualMethodIndex(TClassReference Class, const void* Address);

namespace ux::detail {
int VirtualIndexOfMemberPointer(const void* memberPointer, std::size_t size);
}

// The index of a virtual method named by a member pointer (&TBitmap::Draw) in the tables
// of its class and of the classes derived from it; EVirtualMethodError for a method
// that is not virtual or whose entry is not in the class's first table.
template <class M>
int VirtualMethodIndex(M method) {
    static_assert(std::is_member_function_pointer_v<M>, "a member function pointer");
    return ux::detail::VirtualIndexOfMemberPointer(&method, sizeof method);
}
