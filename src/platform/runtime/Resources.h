#pragma once
// Module resources: the named bitmaps, cursors, icons, data blocks and numbered
// strings a library carries with it. A library registers its resources once under
// its module name (the build makes that code from the library's resource list, see
// dyno_resources in cmake/DynoTargets.cmake), and any code finds them by module
// and by name or number:
//
//     HINSTANCE ux = FindResourceModule("ux");
//     TResourceStream picture(ux, "FEDITBMP", RT_BITMAP);
//     AnsiString text = fw::LoadResourceString(ux, 61257);
//
// Module names, resource names and texts are the program's (Windows-1252).
//
// Names match without regard to case; a number n is given as MAKEINTRESOURCE(n).
// The bitmap, cursor and icon loaders over these calls live with the pictures
// (TBitmap::LoadFromResourceName, LoadCursor).
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/runtime/Streams.h"

using HINSTANCE = void*;
using HRSRC = const void*;

// A resource number as a name.
inline const char* MAKEINTRESOURCE(int id) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(static_cast<unsigned short>(id)));
}
inline bool IS_INTRESOURCE(const char* name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

inline const char* const RT_CURSOR = MAKEINTRESOURCE(1);
inline const char* const RT_BITMAP = MAKEINTRESOURCE(2);
inline const char* const RT_ICON = MAKEINTRESOURCE(3);
inline const char* const RT_STRING = MAKEINTRESOURCE(6);
inline const char* const RT_RCDATA = MAKEINTRESOURCE(10);
inline const char* const RT_ANICURSOR = MAKEINTRESOURCE(21);

class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

namespace fw {

// One resource as a library lists it. The bytes must live as long as the program.
// A string's bytes are UTF-8 (the list's text) and are held in Windows-1252.
struct ResourceEntry {
    int type;                    // 1 cursor, 2 bitmap, 3 icon, 6 string, 10 data, 21 animated cursor
    const char* name;            // null for a numbered resource
    int id;                      // the number when name is null
    const unsigned char* data;
    std::size_t size;
    int hotX = 0, hotY = 0;      // a cursor's hot spot
};

// Registers a library's resources under its name (more calls with the same name
// add to it) and gives the module's handle.
HINSTANCE RegisterResourceModule(const char* moduleName, std::span<const ResourceEntry> entries);
struct ResourceData {
    std::span<const unsigned char> bytes;
    int hotX = 0, hotY = 0;
};
// The resource, null when the module has none of that name and type.
const ResourceData* FindModuleResource(HINSTANCE module, const char* name, const char* type);
// A numbered string; "" when there is none.
AnsiString LoadResourceString(HINSTANCE module, int id);

}  // namespace fw

// The module of that name (without regard to case), null when no library registered it.
HINSTANCE FindResourceModule(const AnsiString& moduleName);
HRSRC FindResourceA(HINSTANCE module, const char* name, const char* type);
unsigned SizeofResource(HINSTANCE module, HRSRC resource);
// The resource's bytes (they stay valid until the program ends).
const void* LockResource(HRSRC resource);
// Copies string id into the buffer (cut to bufferMax - 1 bytes, NUL-terminated);
// returns its length, 0 when there is none.
int LoadStringA(HINSTANCE module, unsigned id, char* buffer, int bufferMax);

// A read-only stream over a resource's bytes; EResNotFound when there is none.
class TResourceStream : public TCustomMemoryStream {
public:
    TResourceStream(HINSTANCE Instance, const AnsiString& ResName, const char* ResType);
    TResourceStream(HINSTANCE Instance, int ResID, const char* ResType);
    int Write(const void* Buffer, int Count) override;  // raises EStreamError

private:
    void Open(HINSTANCE Instance, const char* name, const char* type, const AnsiString& shown);
};
