// Pointers from resources, libraries and servers, platform errors, the version text.
#include "utilities/SystemUtils.h"

#include "platform/framework/Screen.h"
#include "platform/graphics/Icon.h"
#include "platform/kernel/Disks.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Libraries.h"
#include "platform/kernel/Version.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"
#include "images/AnimatedCursor.h"

namespace {
// The loader's refusal of a library that cannot be opened.
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

AnsiString SysErrorMessage(DWORD code) { return AnsiString(kernel::SystemErrorText(code).c_str()); }
}  // namespace

namespace {
// A frame's rate is in jiffies (sixtieths of a second).
unsigned FrameMilliseconds(int jiffies) { return jiffies <= 0 ? 0u : static_cast<unsigned>(jiffies * 1000LL / 60); }

// Copies each frame's icon, hot spot and display time into the list that CreateAnimatedCursor
// takes. Rates become whole milliseconds, rounded down: 10 jiffies give 10 * 1000 / 60 = 166, and
// a rate of 0 or less gives 0.
HCURSOR AnimatedPointerOf(const TAnimatedCursorImage& image) {
    std::vector<TCursorFrame> frames;
    for (int i = 0; i < image.IconCount(); ++i) {
        const TIconFrame* frame = image.Frames(i);
        frames.push_back({frame->Icon(), frame->HotSpot().x, frame->HotSpot().y, FrameMilliseconds(frame->Rate())});
    }
    return CreateAnimatedCursor(frames);
}
}  // namespace

// The resource's bytes are read where they lie: no temporary file is needed.
HCURSOR LoadAniCursor(HINSTANCE Instance, const char* ResID) {
    const fw::ResourceData* data = fw::FindModuleResource(Instance, ResID, RT_ANICURSOR);
    if (data == nullptr) return nullptr;
    TMemoryStream bytes;
    bytes.WriteBuffer(data->bytes.data(), static_cast<int>(data->bytes.size()));
    // Writing left the position at the end of the bytes; without the rewind the image would start
    // reading there.
    bytes.SetPosition(0);
    TAnimatedCursorImage image;
    try {
        image.LoadFromStream(&bytes);
    } catch (const EReadError&) {
        return nullptr;  // a resource the reader refuses loads no pointer
    }
    return AnimatedPointerOf(image);
}

HCURSOR LoadAniCursorFromFile(const AnsiString& FileName) {
    TAnimatedCursorImage image;
    try {
        image.LoadFromFile(FileName);
    } catch (const EReadError& e) {
        // Only EReadError is reworded to carry the file name; other exceptions pass through
        // unchanged.
        throw EReadError(Format("The animated pointer %s cannot be read: %s", FileName, e.Message));
    }
    HCURSOR pointer = AnimatedPointerOf(image);
    // LoadAniCursor hands a null pointer on to its caller, while here it becomes an exception.
    if (pointer == nullptr) throw EReadError(Format("The animated pointer %s has no picture", FileName));
    return pointer;
}

TCursor DefineCursor(HINSTANCE Instance, const char* ResID) {
    HCURSOR shape = LoadCursor(Instance, ResID);
    // An ordinary pointer wins over an animated one with the same identifier.
    if (shape == nullptr) shape = LoadAniCursor(Instance, ResID);
    if (shape == nullptr) {
        // ResID may be a small integer carried in a pointer, which must not be read as text:
        // MAKEINTRESOURCE(101) is reported as "101".
        const AnsiString name = IS_INTRESOURCE(ResID) ? AnsiString(static_cast<int>(reinterpret_cast<std::uintptr_t>(ResID)))
                                                      : AnsiString(ResID);
        throw EResNotFound(Format("Resource %s not found", name));
    }
    // Takes the lowest free slot: with 100 and 101 defined, the shape goes to 102. The counter is
    // an int so that it can step past 32767 and end the loop.
    for (int slot = FirstRunTimeCursor; slot <= 32767; ++slot) {
        if (Screen->CursorDefined(static_cast<TCursor>(slot))) continue;
        Screen->SetCursors(static_cast<TCursor>(slot), shape);
        return static_cast<TCursor>(slot);
    }
    throw EOutOfResources(SOutOfResources);  // the shape lives with the program's others
}

HMODULE LoadDLL(const AnsiString& LibName) {
    const UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    const HMODULE module = LoadLibraryA(LibName.c_str());
    // Read before the old error mode is put back, since that call may overwrite the thread's last
    // error.
    const DWORD error = GetLastError();
    SetErrorMode(previous);
    if (module == nullptr) {
        // CheckWin32 reads the last error itself, so the loader's code is put back for it. It
        // throws on false, so the return below is reached only with a loaded module.
        SetLastError(error);
        CheckWin32(false);
    }
    return module;
}

bool RegisterServer(const AnsiString& ModuleName) {
    const HMODULE module = LoadDLL(ModuleName);
    using RegisterProc = long (*)();
    const auto proc = reinterpret_cast<RegisterProc>(GetProcAddress(module, "DllRegisterServer"));
    // The library is freed on both ways out, so an exception from the registration does not leave
    // it loaded.
    try {
        if (proc) proc();
    } catch (...) {
        FreeLibrary(module);
        throw;
    }
    FreeLibrary(module);
    // After the library is freed, proc is only compared with null; it must not be called any more.
    return proc != nullptr;
}

void FreeUnusedOle() {}

void RaiseWin32Error(DWORD ErrorCode) {
    if (ErrorCode == 0) return;
    throw EWin32Error(Format(SWin32Error, static_cast<int>(ErrorCode), SysErrorMessage(ErrorCode)), ErrorCode);
}

bool CheckWin32(bool OK) {
    if (!OK) {
        // Fetched before anything else here can overwrite it.
        const DWORD error = GetLastError();
        // This throws for a non-zero code, so the unknown-error exception below is left for a
        // failure that set no code.
        if (error != 0) RaiseWin32Error(error);
        throw EWin32Error(SUnkWin32Error, 0);
    }
    return OK;
}

AnsiString GetWindowsVersion() {
    OSVERSIONINFOA info{};
    // The call requires the structure's size to be filled in beforehand and fails without it.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return AnsiString();
    AnsiString name;
    DWORD build = info.dwBuildNumber;
    switch (info.dwPlatformId) {
        case VER_PLATFORM_WIN32s: name = "32s"; break;
        case VER_PLATFORM_WIN32_WINDOWS:
            name = (info.dwMajorVersion < 4 || (info.dwMajorVersion == 4 && info.dwMinorVersion < 10)) ? "95" : "98";
            // On this platform the high word repeats the version: 0x040A08AE holds 4 and 10 above
            // build 0x08AE, which is 2222.
            build &= 0xFFFF;
            break;
        case VER_PLATFORM_WIN32_NT: name = "NT"; break;
        default: break;
    }
    // Version 4.0 build 950 of "95" gives "Windows 95 4.00.950"; Trim drops the space left by an
    // empty service text.
    return Trim(Format("Windows %s %d.%.2d.%.3d %s", name, static_cast<int>(info.dwMajorVersion),
                       static_cast<int>(info.dwMinorVersion), static_cast<int>(build), AnsiString(info.szCSDVersion)));
}
