#pragma once
// The drive and volume calls of the kernel: drive types, the drives present, free
// and total space, volume information. Paths are the program's (Windows-1252) names.
//
// On this system there are no drive letters: a folder stands for a drive. Every folder
// that exists is a fixed drive (DRIVE_FIXED), except the folders named in the
// environment variable DYNO_REMOVABLE_DISKS (paths separated by ':', typically the
// mount points of removable media, "/media/usb"), which are removable drives
// (DRIVE_REMOVABLE) holding one disk at a time. The root file system stands for C: in
// GetLogicalDrives, and space comes from the file system that holds the path. A
// removable folder's volume label is kept in its file ".volume-label" (the label of a
// real medium cannot be set without formatting it); fixed folders have no label, and
// their labels cannot be set.
#include <cstdint>

#include "platform/kernel/WinTypes.h"

// GetDriveTypeA results.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// SetErrorMode flags.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;


// DRIVE_REMOVABLE for a folder named in DYNO_REMOVABLE_DISKS, DRIVE_FIXED for any other
// folder that exists (or the current folder for a null or empty root),
// DRIVE_NO_ROOT_DIR otherwise.
UINT GetDriveTypeA(LPCSTR rootPathName);
// Bit n set for drive letter 'A' + n: C: only (the root file system).
DWORD GetLogicalDrives();
// Free bytes for the caller, total bytes and free bytes (the same as the caller's:
// there are no quotas) of the file system holding the folder (fw::sys::DiskSpace);
// any pointer may be null. FALSE with GetLastError when it cannot be read.
BOOL GetDiskFreeSpaceExA(LPCSTR directoryName, std::uint64_t* freeBytesAvailable,
                         std::uint64_t* totalNumberOfBytes, std::uint64_t* totalNumberOfFreeBytes);
// The same in clusters of 4096 bytes (eight sectors of 512); cluster counts beyond
// 32 bits are cut to 0xFFFFFFFF.
BOOL GetDiskFreeSpaceA(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters);
// The label (a removable folder's ".volume-label", else empty), the file system's id as
// serial number, its longest name and its type name ("ext4", ... or "unknown"). FALSE
// with GetLastError for a missing folder.
BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize);
// Writes a removable folder's label file; FALSE with ERROR_NOT_SUPPORTED for any other
// folder, or with the file's error.
BOOL SetVolumeLabelA(LPCSTR rootPathName, LPCSTR volumeName);
// Stores the process's error mode and returns the previous one; nothing here shows
// a critical-error box, so the mode changes no behaviour.
UINT SetErrorMode(UINT mode);
