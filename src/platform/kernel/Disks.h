#pragma once
// The drive and volume calls of the kernel: drive types, the drives present, free
// and total space, volume information. Paths are the program's (Windows-1252) names.
//
// On this system there are no drive letters: a folder stands for a drive. Every folder
// that exists is a fixed drive (DRIVE_FIXED), except the mount points of media the
// system marks removable and the folders named in the environment variable
// DYNO_REMOVABLE_DISKS (paths separated by ':'), which are removable drives
// (DRIVE_REMOVABLE) holding one disk at a time. The root file system
// stands for C: in GetLogicalDrives, and space comes from the file system that holds
// the path.
//
// A removable folder is one of two kinds (RemovableMedia.h):
// - the mount point of a removable medium ("/media/usb"): the disk is the medium
//   mounted there, its label the medium's own where the system keeps it, set in place and
//   the medium formatted through the desktop's disk service (DiskService.h); where
//   that service is missing both are refused, and say so (LastVolumeProblem). While
//   no medium is mounted at a folder that the system's table of file systems names as
//   a mount point, the drive holds no disk (ERROR_NOT_READY).
// - any other folder: the disk is what the folder holds, its label kept in the
//   folder's file ".volume-label".
// Fixed folders have no label, and their labels cannot be set.
#include <cstdint>
#include <string>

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


// DRIVE_REMOVABLE for the mount point of a removable medium or a folder named in
// DYNO_REMOVABLE_DISKS, DRIVE_FIXED for any other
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
// The label (a removable folder's medium's or ".volume-label", else empty), the file
// system's id as serial number, its longest name and its type name ("ext4", ... or
// "unknown"). FALSE with GetLastError for a missing folder (ERROR_PATH_NOT_FOUND), a
// drive without its medium (ERROR_NOT_READY), or a medium whose label nothing can read
// (ERROR_ACCESS_DENIED where this user may not read the device, else ERROR_NOT_READY;
// LastVolumeProblem says which device).
BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize);
// Sets a removable folder's label: its medium's through the disk service, else its
// label file. FALSE with ERROR_NOT_SUPPORTED for any other folder, ERROR_NOT_READY
// without a medium, ERROR_SERVICE_NOT_ACTIVE when the disk service failed, or the
// file's error.
BOOL SetVolumeLabelA(LPCSTR rootPathName, LPCSTR volumeName);
// Formats the medium mounted at a removable folder, with the file system it has and
// the label volumeName, through the disk service. FALSE with ERROR_NOT_SUPPORTED for a
// folder that holds no medium of its own (which is erased instead, if at all),
// ERROR_SERVICE_NOT_ACTIVE when the disk service failed.
BOOL FormatVolume(LPCSTR rootPathName, LPCSTR volumeName);
// Whether the disk in a drive holds any file or folder besides its label file: a
// removable folder's own, or a fixed folder's. A folder that cannot be read counts as
// holding files (nothing may be taken for empty unseen).
bool DiskHoldsFiles(LPCSTR rootPathName);
// What the last failed GetVolumeInformationA (a label not read), SetVolumeLabelA or
// FormatVolume of this thread met, in words
// ("the desktop's disk service (udisks2) is not running ...").
std::string LastVolumeProblem();
// Stores the process's error mode and returns the previous one; nothing here shows
// a critical-error box, so the mode changes no behaviour.
UINT SetErrorMode(UINT mode);
