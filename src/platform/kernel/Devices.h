#pragma once
// Device files: CreateFileA on a device name ("\\.\NAME") opens an instance of a
// device that some layer has registered; DeviceIoControl hands it control requests;
// CloseHandle releases it. Device names are matched without regard to case.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/kernel/WinTypes.h"

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Every request completes before the call returns; an OVERLAPPED record is ignored.
BOOL DeviceIoControl(HANDLE device, DWORD controlCode, LPVOID inBuffer, DWORD inBufferSize,
                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                     LPOVERLAPPED overlapped);

BOOL CloseHandle(HANDLE object);

namespace kernel {

// One open instance of a device.
class DeviceFile {
public:
    virtual ~DeviceFile() = default;
    // Serves one control request. A refused request returns FALSE after SetLastError.
    // The input buffer is writable: some drivers answer inside the caller's record.
    virtual BOOL Control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                         DWORD* returned) = 0;
};

// Makes a new open instance; returns null after SetLastError to refuse the open.
using DeviceOpener =
    std::function<std::unique_ptr<DeviceFile>(DWORD access, DWORD disposition, DWORD flags)>;

// Registers a device under its name without the "\\.\" prefix, replacing an earlier
// one of that name. Instances already open stay open.
void RegisterDevice(std::string_view name, DeviceOpener opener);
void UnregisterDevice(std::string_view name);
bool IsDeviceRegistered(std::string_view name);

}  // namespace kernel
