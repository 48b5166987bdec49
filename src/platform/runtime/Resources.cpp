/*
 * Keeps a process-wide registry of modules, each with its own list of resources, behind one mutex.
 * Registration appends records; lookups scan them and hand out plain pointers that are used after
 * the lock is released. That works because records are never erased and a deque does not move its
 * elements when it grows at the end. FindResourceA, LoadStringA and TResourceStream all go through
 * FindModuleResource, and a module has to be registered before its handle can be found.
 */
#include "platform/runtime/Resources.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/StringUtils.h"

namespace {

struct Resource {
    int type = 0;
    AnsiString name;  // empty for a numbered one
    int id = 0;
    std::string text;  // a string's Windows-1252 bytes
    // For a string the span points into text above, so a filled Resource must stay where it is: a
    // short string's bytes may lie inside the object itself.
    fw::ResourceData data;
};

struct Module {
    AnsiString name;
    std::deque<Resource> resources;
};

struct Modules {
    std::mutex lock;
    std::deque<Module> list;
};

// A function-local static is built on the first call, so a registration run from another file's
// static initialiser finds it ready.
Modules& TheModules() {
    static Modules modules;
    return modules;
}

bool SameKey(const Resource& r, int type, const char* name) {
    if (r.type != type) return false;
    // A number matches only a record without a name, so a named resource cannot be reached through
    // its id.
    if (IS_INTRESOURCE(name)) return r.name.IsEmpty() && r.id == static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    return !r.name.IsEmpty() && SameText(r.name, name);
}

}  // namespace

namespace fw {

HINSTANCE RegisterResourceModule(const char* moduleName, std::span<const ResourceEntry> entries) {
    Modules& modules = TheModules();
    std::lock_guard<std::mutex> guard(modules.lock);
    auto it = std::find_if(modules.list.begin(), modules.list.end(),
                           [&](const Module& m) { return SameText(m.name, moduleName); });
    Module* module = it != modules.list.end() ? &*it : &modules.list.emplace_back(Module{moduleName, {}});
    for (const ResourceEntry& e : entries) {
        Resource& r = module->resources.emplace_back();
        r.type = e.type;
        r.name = e.name ? AnsiString(e.name) : AnsiString();
        r.id = e.id;
        if (e.type == 6) {
            // Conversion can shorten the text: an accented letter of two UTF-8 bytes becomes one,
            // so the span takes its length from r.text, not from e.size.
            r.text = Utf8ToCp1252(std::string_view(reinterpret_cast<const char*>(e.data), e.size));
            r.data.bytes = std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(r.text.data()),
                                                          r.text.size());
        } else {
            r.data.bytes = std::span<const unsigned char>(e.data, e.size);
        }
        r.data.hotX = e.hotX;
        r.data.hotY = e.hotY;
    }
    return module;
}

const ResourceData* FindModuleResource(HINSTANCE module, const char* name, const char* type) {
    // Number 0 as a name is a null pointer, so it is never found; the type has to be a number as
    // well.
    if (module == nullptr || name == nullptr || type == nullptr || !IS_INTRESOURCE(type)) return nullptr;
    Modules& modules = TheModules();
    std::lock_guard<std::mutex> guard(modules.lock);
    auto* m = static_cast<Module*>(module);
    const int kind = static_cast<int>(reinterpret_cast<std::uintptr_t>(type));
    // The last registration of a name wins.
    for (auto r = m->resources.rbegin(); r != m->resources.rend(); ++r)
        if (SameKey(*r, kind, name)) return &r->data;
    return nullptr;
}

AnsiString LoadResourceString(HINSTANCE module, int id) {
    const ResourceData* data = FindModuleResource(module, MAKEINTRESOURCE(id), RT_STRING);
    return data ? AnsiString(reinterpret_cast<const char*>(data->bytes.data()), data->bytes.size()) : AnsiString();
}

}  // namespace fw

HINSTANCE FindResourceModule(const AnsiString& moduleName) {
    Modules& modules = TheModules();
    std::lock_guard<std::mutex> guard(modules.lock);
    for (Module& m : modules.list)
        if (SameText(m.name, moduleName)) return &m;
    return nullptr;
}

// The handle is the address of the ResourceData, which SizeofResource and LockResource cast back.
HRSRC FindResourceA(HINSTANCE module, const char* name, const char* type) {
    return fw::FindModuleResource(module, name, type);
}

unsigned SizeofResource(HINSTANCE, HRSRC resource) {
    return resource ? static_cast<unsigned>(static_cast<const fw::ResourceData*>(resource)->bytes.size()) : 0;
}

const void* LockResource(HRSRC resource) {
    return resource ? static_cast<const fw::ResourceData*>(resource)->bytes.data() : nullptr;
}

int LoadStringA(HINSTANCE module, unsigned id, char* buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0) return 0;
    const AnsiString text = fw::LoadResourceString(module, static_cast<int>(id));
    // One byte is kept for the NUL: a 10-byte text with bufferMax 5 copies 4 bytes and returns 4.
    const int n = std::min(text.Length(), bufferMax - 1);
    std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

TResourceStream::TResourceStream(HINSTANCE Instance, const AnsiString& ResName, const char* ResType) {
    Open(Instance, ResName.c_str(), ResType, ResName);
}

TResourceStream::TResourceStream(HINSTANCE Instance, int ResID, const char* ResType) {
    Open(Instance, MAKEINTRESOURCE(ResID), ResType, AnsiString(ResID));
}

void TResourceStream::Open(HINSTANCE Instance, const char* name, const char* type, const AnsiString& shown) {
    const fw::ResourceData* data = fw::FindModuleResource(Instance, name, type);
    if (data == nullptr) throw EResNotFound("Resource " + shown + " not found");
    // The cast only meets SetPointer's signature; Write raises, so this stream does not change the
    // bytes.
    SetPointer(const_cast<unsigned char*>(data->bytes.data()), static_cast<std::int64_t>(data->bytes.size()));
}

int TResourceStream::Write(const void*, int) { throw EStreamError("Can't write to a read-only resource stream"); }
