#pragma once
// Byte streams: the abstract TStream, THandleStream and TFileStream over a file
// descriptor, and TCustomMemoryStream / TMemoryStream over a block of memory.
//
// Read and Write move up to Count bytes and return how many they moved (0 at the
// end, on an error or for a negative count); ReadBuffer and WriteBuffer move all of
// them or raise EReadError / EWriteError. Positions and sizes are 64-bit.
//
// File names are AnsiString (Windows-1252); they reach the system through the
// layer's file-name mapping (by default ToSystemText of SystemText.h), which the
// kernel layer may replace, for example to map "\" to "/". A name coming back from
// the system goes through FromSystemText.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

enum TSeekOrigin { soFromBeginning, soFromCurrent, soFromEnd };

// Open modes of TFileStream: one access mode, optionally or-ed with a share mode
// (the share modes are accepted and have no effect here), or fmCreate alone.
inline constexpr unsigned short fmOpenRead = 0x0000;
inline constexpr unsigned short fmOpenWrite = 0x0001;
inline constexpr unsigned short fmOpenReadWrite = 0x0002;
inline constexpr unsigned short fmShareCompat = 0x0000;
inline constexpr unsigned short fmShareExclusive = 0x0010;
inline constexpr unsigned short fmShareDenyWrite = 0x0020;
inline constexpr unsigned short fmShareDenyRead = 0x0030;
inline constexpr unsigned short fmShareDenyNone = 0x0040;
inline constexpr unsigned short fmCreate = 0xFFFF;

class TStream : public TObject {
public:
    virtual int Read(void* Buffer, int Count) = 0;
    virtual int Write(const void* Buffer, int Count) = 0;
    // Returns the new position.
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

    void ReadBuffer(void* Buffer, int Count);
    void WriteBuffer(const void* Buffer, int Count);
    // Copies Count bytes from Source's position (Count 0: all of Source from its
    // start); raises EReadError when Source ends early. Returns the bytes copied.
    std::int64_t CopyFrom(TStream* Source, std::int64_t Count);

    std::int64_t Position() { return Seek(0, soFromCurrent); }
    void SetPosition(std::int64_t Pos) { Seek(Pos, soFromBeginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t NewSize);
};

// A stream over an open file descriptor it does not own.
class THandleStream : public TStream {
public:
    explicit THandleStream(int AHandle) : handle_(AHandle) {}

    int Read(void* Buffer, int Count) override;
    int Write(const void* Buffer, int Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    // Raises EStreamError when the file cannot be cut or extended.
    void SetSize(std::int64_t NewSize) override;
    int Handle() const { return handle_; }

protected:
    int handle_ = -1;
};

// Opens (or with fmCreate creates or empties) a file; EFOpenError / EFCreateError
// name the file and the system's reason. The descriptor closes with the stream.
class TFileStream : public THandleStream {
public:
    TFileStream(const AnsiString& FileName, unsigned short Mode);
    ~TFileStream() override;
    const AnsiString& FileName() const { return fileName_; }

private:
    AnsiString fileName_;
};

// A stream over a block of memory. Reads and writes stay within Size; positions
// beyond the block read nothing.
class TCustomMemoryStream : public TStream {
public:
    int Read(void* Buffer, int Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void* Memory() const { return memory_; }
    std::int64_t Size() override { return size_; }
    void SaveToStream(TStream* Stream);
    void SaveToFile(const AnsiString& FileName);

protected:
    // Makes the stream view Size bytes at Ptr (not owned); the position stays.
    void SetPointer(void* Ptr, std::int64_t Size);

    char* memory_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

// A memory stream that owns and grows its block. After SetPointer it writes into
// the viewed block while that is large enough, and moves to a block of its own
// (copying the bytes) when it must grow.
class TMemoryStream : public TCustomMemoryStream {
public:
    int Write(const void* Buffer, int Count) override;
    void SetSize(std::int64_t NewSize) override;
    void Clear();
    // Replaces the contents with the whole of Stream (from its start) / the file.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const AnsiString& FileName);
    std::int64_t Capacity() const { return static_cast<std::int64_t>(own_.capacity()); }

private:
    void MakeOwnBlock(std::int64_t NewSize);

    std::vector<char> own_;
};

// Writes a file so that a failure never leaves it half-written: Write fills a new
// file beside it, which replaces the old one by a rename only when complete and
// flushed to disk; the new file keeps the old one's owner, group and permission bits
// where the system allows it (fw::sys::KeepOwnerAndMode). Any exception from Write,
// or a failure to create, write or rename, leaves the old file as it was and removes
// the new one, then raises (EFCreateError / EWriteError / the writer's own exception).
// A symbolic link is followed: the file it leads to is replaced (the new file is
// made beside that one) and the link stays. A read-only file (its owner may not
// write) is refused with EFCreateError and left as it is. New files that writers
// killed during an earlier save of the file left beside it are removed.
void SaveFileSafely(const AnsiString& FileName, const std::function<void(TStream& Stream)>& Write);

namespace fw {
// The file-name mapping from the program's names to the system's; an empty
// function restores the default (Windows-1252 bytes to UTF-8).
void SetFileNameMapper(std::function<std::string(const AnsiString& FileName)> mapper);
std::string SystemFileName(const AnsiString& FileName);
// SaveFileSafely for a file named in the system's text (a folder below the text
// boundary, such as the user's configuration folder); FileName names it in messages.
// newOwnedAsFolder: a file that does not exist yet is made with its folder's owner and
// group (fw::sys::TakeOwnerOfFolder), as the settings' folders and lock files are.
void SaveSystemFileSafely(const std::string& SystemName, const AnsiString& FileName,
                          const std::function<void(TStream& Stream)>& Write, bool newOwnedAsFolder = false);
}  // namespace fw
