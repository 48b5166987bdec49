#pragma once
// The interface between the zip archive component and its two run-time libraries:
// the pack library (adding, replacing, deleting entries) and the unpack library
// (extracting and testing). The component fills one parameter record per operation,
// calls the library's Exec entry once and serves the library's callback while it runs.
//
// Both sides are ours, so the records are plain C++ structures on x86-64: the fields
// keep the order and meaning of the component's historical 32-bit records, with every
// pointer widened to 64 bits (natural alignment), the callback's text and comment given
// separate buffers, and an extra answer field for the stream-memory request.
//
// Library file names. The component loads each library from its DLLDirectory or from
// the program's own directory (the build puts both beside the program in bin/):
//   PACKDLL.DLL    ->  libpackdll.so      entries PackDllExec, GetPackDllVersion
//   UNPACKDLL.DLL  ->  libunpackdll.so    entries UnpackDllExec, GetUnpackDllVersion
// Each library also exports a file-version text (PackDllFileVersion /
// UnpackDllFileVersion), the stand-in for a version resource.
#include <cstddef>
#include <cstdint>

namespace zipabi {

inline constexpr const char* kPackLibraryFile = "libpackdll.so";
inline constexpr const char* kUnpackLibraryFile = "libunpackdll.so";
inline constexpr const char* kPackExecEntry = "PackDllExec";
inline constexpr const char* kPackVersionEntry = "GetPackDllVersion";
inline constexpr const char* kPackFileVersionEntry = "PackDllFileVersion";
inline constexpr const char* kUnpackExecEntry = "UnpackDllExec";
inline constexpr const char* kUnpackVersionEntry = "GetUnpackDllVersion";
inline constexpr const char* kUnpackFileVersionEntry = "UnpackDllFileVersion";

// Version numbers are the decimal version times 100; 0 means "not usable".
inline constexpr int kLibraryVersion = 170;
inline constexpr const char* kLibraryFileVersion = "1.7.0.0";
// Last field of both parameter records.
inline constexpr std::int32_t kRecordVersion = 7;
// Longest password a library accepts (longer ones are refused, not cut).
inline constexpr int kMaxPasswordLength = 81;

// How long the pack library waits for another process that writes the same archive
// (it holds the archive's lock) before it refuses the operation, in milliseconds.
inline constexpr int kWriterWait = 20000;

// Callback text areas. The component writes at most 512 characters plus NUL into Text
// and reads the current comment from Comment.
inline constexpr int kCallbackTextSize = 4096;
inline constexpr int kCallbackCommentSize = 1024;

// Callback action codes.
enum CallbackAction : std::int32_t {
    kActionNewFile = 1,        // Text: entry name, Arg2: its size
    kActionBytesDone = 2,      // Arg2: bytes just processed
    kActionEndOfOperation = 3,
    kActionMessage = 4,        // Arg1: error code (low byte: ZipLibError), Text: message
    kActionTotalFiles = 5,     // Arg2: number of files the operation will handle
    kActionTotalBytes = 6,     // Arg2: number of bytes the operation will handle
    kActionNewName = 7,        // Text: proposed entry name; out: Arg1 = changed, Text = new name
    kActionPassword = 8,       // Arg1 bit 0: for adding; Arg2: repeat count;
                               // out: Arg1 = 1 with a password in Text, Arg2 = repeat count,
                               //      Action = 0: ask no more passwords in this operation
    kActionCrcError = 9,       // Arg1: found CRC, Arg2: expected CRC;
                               // out Arg1: 1 keep the file, 0 discard it, 2 no answer (discard)
    kActionFileExists = 10,    // Arg1: bits 0-15 entry index, bit 16 target is older;
                               // Arg2: default answer; out Arg2: 1 overwrite, 0 keep
    kActionSkipped = 11,       // Arg1: error code (0 = none), Arg2 low byte: skip type + 1
    kActionFileComment = 12,   // Comment: current comment; out: Arg1 = changed,
                               // Text = new comment, Arg2 = its length
    kActionStreamMemory = 13,  // Arg2: bytes needed; out: StreamMemory = address (Arg1 = 1 failed)
};

// Error classes carried in the low byte of a message code. The bits above hold the
// system error number (errno) where one applies: code = class | (errno << 8).
enum ZipLibError : std::int32_t {
    kErrNone = 0,        // informational message
    kErrStopped = 1,     // operation stopped on request
    kErrMemory = 2,
    kErrArchive = 3,     // the archive is damaged or not a zip archive
    kErrCrc = 4,         // data do not match their CRC or size
    kErrOpen = 5,        // a file could not be opened or read
    kErrWrite = 6,       // a file could not be created or written
    kErrNothing = 7,     // nothing to do: no file matched
    kErrParams = 8,      // the parameter record is not usable
    kErrName = 9,        // an entry name is unsafe or too long
    kErrMethod = 10,     // compression method not supported
    kErrPassword = 11,   // no or a wrong password
    kErrTooLarge = 12,   // beyond the 4 GiB limits of the plain zip format
    kErrSpanned = 13,    // the archive is one part of a spanned set
};

// Why the unpack library skipped an entry (sent with action 11 as skip type + 1).
enum UnZipSkipTypes : std::int32_t {
    stOnFreshen = 0,          // freshen: no older file to replace
    stNoOverwrite = 1,        // update: the file on disk is not older
    stFileExists = 2,         // the file exists and overwriting was refused
    stBadPassword = 3,
    stNoEncryptionPassword = 4,
    stCompressionUnknown = 5,
    stUnsafeName = 6,         // absolute path or ".." in the entry name
    stCrcError = 7,
    stGeneralExtractError = 8,
};

struct ZCallBackStruct;
// Returns true to ask the library to stop the operation.
using ZCallbackFunc = bool (*)(ZCallBackStruct*);

// The library owns this record and passes it to the component's callback.
struct ZCallBackStruct {
    void* Handle;                 // owner window handle (unused on this system)
    void* Caller;                 // the component that started the operation
    std::int32_t Version;         // library version
    std::int32_t IsOperationZip;  // nonzero from the pack library
    std::int32_t ActionCode;      // CallbackAction (in/out)
    std::int32_t Arg1;            // error code, CRC, index or flags (in/out)
    std::int64_t Arg2;            // size, count or CRC (in/out)
    char Text[kCallbackTextSize];        // file name or message in; answer text out
    char Comment[kCallbackCommentSize];  // current comment of the file (action 12)
    void* StreamMemory;           // action 13 answer
};

// One file specification of an add (or a bare entry name of a delete).
struct ZipFileSpecEntry {
    const char* FileSpec;     // the line without its prefix character, cut before "<"
    std::int32_t Reserved1[2];
    const char* Password;     // this file's password, or null
    std::int32_t Encrypt;     // 1: encrypt this file
    std::uint16_t Recurse;    // 1: search subdirectories
    std::uint16_t Reserved2[7];
    const char* RootDir;      // base of a relative specification, or null
    std::uint8_t Reserved3[64];
};

struct ZipParams {
    void* Handle;                    // owner window handle
    void* Caller;                    // the component, echoed in the callback record
    std::int32_t Version;            // library version as its version entry returned it
    ZCallbackFunc Callback;
    std::int32_t Trace;
    const char* Password;            // or null
    const char* StoreSuffixes;       // ".gif:.png:...": stored without compression, or null
    std::int32_t Encrypt;
    std::int32_t HiddenFiles;        // include hidden (dot) files
    std::int32_t Volume;             // volume label (no meaning here; ignored)
    std::int32_t WriterWait;         // milliseconds to wait for another writer of the archive
                                     // (0: kWriterWait), then the operation is refused
    std::int32_t NoDirEntries;       // 1: no separate directory entries
    std::int32_t UseDate;            // add only files dated on or after Date
    std::int32_t Verbose;
    std::int32_t Quiet;              // constant 1
    std::int32_t Level;              // compression level 0-9
    std::int32_t Reserved2[2];
    std::int32_t JunkDirNames;       // 1: store names without their directories
    std::uint16_t Recurse;
    std::uint16_t Reserved3;
    std::int32_t Grow;               // 1 for an add, 0 for a delete
    std::int32_t ForceDos;           // DOS-style names (ignored)
    std::int32_t Move;               // remove the source files after adding
    std::int32_t DeleteEntries;      // 1: delete the named entries
    std::int32_t Update;             // add new files and files newer than their entries
    std::int32_t Freshen;            // replace only entries whose files are newer
    std::int32_t Reserved4;
    std::int32_t LatestTime;         // the archive gets the time of its newest entry
    char Date[8];                    // "mmddyy" for UseDate, NUL-terminated
    std::int32_t SpecCount;
    const char* ArchivePath;
    const char* TempDir;             // directory for the temporary archive, or null
    const char* ArchiveComment;      // new archive comment, or null (keep the old one)
    std::int16_t ArchiveOnly;        // DOS archive attribute (ignored)
    std::int16_t ResetArchive;       // DOS archive attribute (ignored)
    ZipFileSpecEntry* Specs;
    std::int32_t Reserved5;
    std::int32_t ExcludeCount;
    const char* const* ExcludeSpecs;
    std::int32_t UseOutStream;       // output is a memory buffer (stream to stream)
    void* OutStream;
    std::uint32_t OutStreamSize;     // in: capacity; out: bytes written
    std::int32_t UseInStream;        // input is a memory buffer
    const void* InStream;
    std::uint32_t InStreamSize;
    std::uint32_t StreamFileAttr;    // DOS attributes of a buffer stored under a name
    std::uint32_t StreamFileDate;    // its DOS date (high 16 bits) and time
    std::int32_t AllowUndo;          // removed files go to the trash instead
    std::uint16_t CodePage;          // 0 automatic, 1 none, 2 OEM
    std::uint8_t Reserved6[18];
    std::int32_t RecordVersion;      // kRecordVersion
};

struct UnzipFileSpecEntry {
    const char* FileSpec;
    std::uint8_t Reserved[68];
};

struct UnzipParams {
    void* Handle;
    void* Caller;
    std::int32_t Version;
    ZCallbackFunc Callback;
    std::int32_t Trace;
    std::uint16_t CodePage;          // 0 automatic, 1 none, 2 OEM
    std::uint16_t Reserved1;
    const char* Password;            // never null; "" when none
    std::int32_t Test;               // check the entries, write nothing
    std::int32_t Reserved2[2];
    std::int32_t Quiet;              // constant 1
    std::int32_t Verbose;
    std::int32_t Update;             // extract new files and files newer than those on disk
    std::int32_t Freshen;            // replace only older files on disk
    std::int32_t DirNames;           // recreate the entries' directories
    std::int32_t OverWrite;          // default answer for existing files
    std::int32_t SpecCount;          // 0: every entry
    const char* ArchivePath;
    UnzipFileSpecEntry* Specs;
    std::int32_t Reserved3;
    std::int32_t UseOutStream;       // output is a memory buffer
    void* OutStream;
    std::uint32_t OutStreamSize;     // capacity
    std::int32_t UseInStream;        // input is a memory buffer (stream to stream)
    const void* InStream;
    std::uint32_t InStreamSize;
    std::uint32_t PasswordReqCount;  // how often a password may be asked per file (<= 15)
    const char* BaseDir;             // extraction directory; null or "" = current directory
    // The whole archive file at ArchivePath as the caller has just read it (and found
    // unchanged since): the library works on these bytes and does not read the file.
    // Null (as a record filled with zeros leaves it): the library reads the file.
    const void* InArchive;
    std::uint64_t InArchiveSize;
    std::uint8_t Reserved4[16];
    std::int32_t RecordVersion;      // kRecordVersion
};
// The fields above keep their places for callers that know nothing of InArchive.
static_assert(offsetof(UnzipParams, InArchive) == 152 && offsetof(UnzipParams, Reserved4) == 168 &&
              offsetof(UnzipParams, RecordVersion) == 184 && sizeof(UnzipParams) == 192);

// Stream-to-stream data of the pack library: a 6-byte header followed by the data.
//   byte 0    method: 0 stored, 8 deflated (raw deflate)
//   byte 1    kStreamHeaderMarker
//   bytes 2-5 CRC-32 of the uncompressed data, little-endian
// The unpack library expects exactly this, and an output capacity equal to the
// uncompressed size.
inline constexpr int kStreamHeaderSize = 6;
inline constexpr std::uint8_t kStreamHeaderMarker = 0x5A;

extern "C" {
using PackDllExecFunc = int (*)(ZipParams*);
using UnpackDllExecFunc = int (*)(UnzipParams*);
using DllVersionFunc = int (*)();
using DllFileVersionFunc = const char* (*)();
}

}  // namespace zipabi
