#pragma once
// TClassReference: names a class by its table of virtual methods, the table every object
// of exactly that class carries. GCC and Clang on Linux lay it out as the Itanium C++ ABI
// publishes: an object begins with a pointer to the first entry of its class's table, an
// array of function pointers in the order the methods were declared (the bases' first),
// and the word before that entry points at the class's type information.
#include <cstring>
#include <typeinfo>

#include "platform/runtime/Component.h"

class TClassReference {
public:
    // The class of the object itself (its most derived class).
    static TClassReference Of(const TObject& object) {
        void* const* table = nullptr;
        std::memcpy(&table, static_cast<const void*>(&object), sizeof table);
        return TClassReference(table);
    }

    // The first entry of the class's table.
    void* const* VirtualTable() const { return table_; }
    const std::type_info& Type() const { return *static_cast<const std::type_info*>(table_[-1]); }

    bool operator==(const TClassReference&) const = default;

private:
    explicit TClassReference(void* const* table) : table_(table) {}

    void* const* table_;
};
