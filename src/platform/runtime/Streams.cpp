/*
 * Implements streams over file descriptors and memory blocks, plus a way to save files that
 * replaces the target only after the new contents are written out. ReadBuffer, WriteBuffer and
 * CopyFrom build on each stream's own Read, Write and Seek and turn a short transfer into an
 * exception. File names pass through one process-wide mapper, when set, before they reach the
 * system. A memory stream either owns its block or views one held elsewhere, and moves to its own
 * block when it has to grow. Saving lets a callback fill a temporary beside the target, which is
 * then renamed over it.
 */
#include "platform/runtime/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/SystemText.h"

namespace {

std::function<std::string(const AnsiString&)>& FileNameMapper() {
    static std::function<std::string(const AnsiString&)> mapper;
    return mapper;
}

AnsiString SystemReason(int error) { return AnsiString(std::strerror(error)); }

// "Cannot open file "x". No such file or directory"
AnsiString FileErrorText(const char* message, const AnsiString& fileName, int error) {
    return Format(message, fileName) + ". " + SystemReason(error);
}

// Copy blocks of CopyFrom.
constexpr int kCopyBlock = 64 * 1024;

}  // namespace

namespace fw {

void SetFileNameMapper(std::function<std::string(const AnsiString&)> mapper) {
    FileNameMapper() = std::move(mapper);
}

std::string SystemFileName(const AnsiString& FileName) {
    return FileNameMapper() ? FileNameMapper()(FileName) : ToSystemText(FileName);
}

}  // namespace fw

// ---- TStream -----------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, int Count) {
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, int Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(SWriteError);
}

std::int64_t TStream::CopyFrom(TStream* Source, std::int64_t Count) {
    // Zero means the whole source from its start; a positive Count copies from the source's
    // current position.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    // The buffer is no larger than needed: 100000 bytes use 65536 and go in passes of 65536 and
    // 34464. The lower bound of 1 keeps a negative Count from turning into a huge size.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(std::max<std::int64_t>(Count, 1), kCopyBlock)));
    std::int64_t left = Count;
    while (left > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(left, kCopyBlock));
        Source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}

std::int64_t TStream::Size() {
    // The end is found by seeking there, after which the old position is put back, so the stream
    // must be seekable.
    const std::int64_t here = Seek(0, soFromCurrent);
    const std::int64_t end = Seek(0, soFromEnd);
    Seek(here, soFromBeginning);
    return end;
}

void TStream::SetSize(std::int64_t) {}

// ---- THandleStream / TFileStream ------------------------------------------------

namespace {

// Moves all Count bytes through a read or write call that may move fewer at a
// time; stops at the end of the file or on an error. Returns the bytes moved.
template <typename Byte, typename Call>
int TransferAll(Byte* buffer, int count, Call call) {
    int done = 0;
    while (done < count) {
        const ssize_t n = call(buffer + done, static_cast<std::size_t>(count - done));
        // A signal can interrupt the call before anything moved; that calls for a retry.
        if (n < 0 && errno == EINTR) continue;
        // Zero or an error ends the loop, and the caller learns of it only through a count below
        // the one asked for.
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

}  // namespace

int THandleStream::Read(void* Buffer, int Count) {
    if (Count <= 0) return 0;
    return TransferAll(static_cast<char*>(Buffer), Count,
                       [this](char* p, std::size_t n) { return ::read(handle_, p, n); });
}

int THandleStream::Write(const void* Buffer, int Count) {
    if (Count <= 0) return 0;
    return TransferAll(static_cast<const char*>(Buffer), Count,
                       [this](const char* p, std::size_t n) { return ::write(handle_, p, n); });
}

std::int64_t THandleStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    const int whence = Origin == soFromBeginning ? SEEK_SET : Origin == soFromCurrent ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(handle_, static_cast<off_t>(Offset), whence);
    return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

void THandleStream::SetSize(std::int64_t NewSize) {
    const std::int64_t position = Position();
    if (NewSize < 0 || ::ftruncate(handle_, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError("Cannot set the file size. " + SystemReason(NewSize < 0 ? EINVAL : errno));
    // ftruncate leaves the file offset alone. At position 100 with a new size of 40, a later write
    // would leave a gap of zeros, so the position moves to 40.
    if (position > NewSize) Seek(0, soFromEnd);
}

namespace {

int OpenFlags(unsigned short mode) {
    // fmCreate is tested as a whole value first; after that only the low two bits count, so bits
    // above them do not change how the file is opened.
    if (mode == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
    switch (mode & 0x3) {
    case fmOpenWrite: return O_WRONLY;
    case fmOpenReadWrite: return O_RDWR;
    default: return O_RDONLY;
    }
}

}  // namespace

TFileStream::TFileStream(const AnsiString& FileName, unsigned short Mode)
    : THandleStream(-1), fileName_(FileName) {
    const std::string name = fw::SystemFileName(FileName);
    handle_ = ::open(name.c_str(), OpenFlags(Mode) | O_CLOEXEC, 0666);
    if (handle_ < 0) {
        // Saved at once, because building the message may overwrite errno.
        const int error = errno;
        if (Mode == fmCreate) throw EFCreateError(FileErrorText(SFCreateError, FileName, error));
        throw EFOpenError(FileErrorText(SFOpenError, FileName, error));
    }
    struct stat info {};
    // open() accepts a directory for reading, so it is refused here. The destructor does not run
    // when the constructor throws, so the descriptor is closed by hand.
    if (::fstat(handle_, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(handle_);
        handle_ = -1;
        throw EFOpenError(FileErrorText(SFOpenError, FileName, EISDIR));
    }
}

TFileStream::~TFileStream() {
    if (handle_ >= 0) ::close(handle_);
}

// ---- TCustomMemoryStream / TMemoryStream ---------------------------------------

int TCustomMemoryStream::Read(void* Buffer, int Count) {
    if (Count <= 0 || position_ < 0 || position_ >= size_) return 0;
    const auto n = static_cast<int>(std::min<std::int64_t>(Count, size_ - position_));
    std::memcpy(Buffer, memory_ + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

// Makes no range check: a position before the start or past the end is kept, and Read then returns
// 0.
std::int64_t TCustomMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    switch (Origin) {
    case soFromBeginning: position_ = Offset; break;
    case soFromCurrent: position_ += Offset; break;
    case soFromEnd: position_ = size_ + Offset; break;
    }
    return position_;
}

// Stores the pointer without copying the block. A null pointer or a negative size gives an empty
// stream, and position_ stays as it was.
void TCustomMemoryStream::SetPointer(void* Ptr, std::int64_t Size) {
    memory_ = static_cast<char*>(Ptr);
    size_ = Ptr ? std::max<std::int64_t>(Size, 0) : 0;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
    // Starts at the first byte whatever position_ is, and leaves position_ alone.
    std::int64_t done = 0;
    while (done < size_) {
        const int n = static_cast<int>(std::min<std::int64_t>(size_ - done, kCopyBlock));
        Stream->WriteBuffer(memory_ + done, n);
        done += n;
    }
}

void TCustomMemoryStream::SaveToFile(const AnsiString& FileName) {
    SaveFileSafely(FileName, [this](TStream& file) { SaveToStream(&file); });
}

// Ends with own_ holding exactly NewSize bytes and memory_ pointing at it; bytes past the old
// contents are zero.
void TMemoryStream::MakeOwnBlock(std::int64_t NewSize) {
    const bool viewing = memory_ != own_.data();
    if (viewing) {
        // leave the viewed block: copy what it holds into a block of our own
        std::vector<char> copy(memory_, memory_ + std::min(size_, NewSize));
        own_.swap(copy);
    }
    if (NewSize > static_cast<std::int64_t>(own_.capacity())) {
        // Growing by at least half spares runs of small writes repeated copying: at capacity 1000,
        // a need for 1001 bytes asks for 1500.
        const auto grown = std::max<std::size_t>(static_cast<std::size_t>(NewSize), own_.capacity() + own_.capacity() / 2);
        own_.reserve(grown);
    }
    own_.resize(static_cast<std::size_t>(NewSize), '\0');
    memory_ = own_.data();
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
    if (NewSize < 0) throw EStreamError(SMemoryStreamError);
    const bool viewing = memory_ != nullptr && memory_ != own_.data();
    if (viewing && NewSize <= size_) {
        size_ = NewSize;  // shrinking a viewed block needs no copy
    } else {
        MakeOwnBlock(NewSize);
        size_ = NewSize;
    }
    if (position_ > size_) position_ = size_;
}

int TMemoryStream::Write(const void* Buffer, int Count) {
    if (Count <= 0 || position_ < 0) return 0;
    const std::int64_t end = position_ + Count;
    // Position 10 in a 4-byte stream with 2 bytes to write gives end 12, and SetSize fills bytes 4
    // to 9 with zeros. A write that fits goes straight into the current block, a viewed one
    // included.
    if (end > size_) SetSize(end);
    std::memcpy(memory_ + position_, Buffer, static_cast<std::size_t>(Count));
    position_ = end;
    return Count;
}

void TMemoryStream::Clear() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<char>().swap(own_);
    memory_ = nullptr;
    size_ = 0;
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
    Stream->SetPosition(0);
    const std::int64_t count = Stream->Size();
    std::vector<char> incoming;
    incoming.resize(static_cast<std::size_t>(count));
    std::int64_t done = 0;
    while (done < count) {
        const int n = static_cast<int>(std::min<std::int64_t>(count - done, kCopyBlock));
        Stream->ReadBuffer(incoming.data() + done, n);
        done += n;
    }
    // only a complete read replaces the contents
    own_.swap(incoming);
    memory_ = own_.data();
    size_ = count;
    // The position is clamped, not rewound: with 20 bytes loaded, 50 becomes 20 and 10 stays 10.
    if (position_ > size_) position_ = size_;
}

void TMemoryStream::LoadFromFile(const AnsiString& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

// ---- SaveFileSafely ---------------------------------------------------------------

namespace {

// A file whose owner may not write is read-only: it is never replaced, whoever saves
// (the super-user could otherwise rename over it).
bool IsReadOnly(const std::string& path) {
    struct stat st {};
    // A file that does not exist gives false, so new files can be created.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

void SaveFileSafely(const AnsiString& FileName, const std::function<void(TStream& Stream)>& Write) {
    fw::SaveSystemFileSafely(fw::SystemFileName(FileName), FileName, Write);
}

// The system calls work from SystemName; FileName appears only in messages. A failure on the way,
// also one thrown by Write, removes the temporary and leaves the old file in place.
void fw::SaveSystemFileSafely(const std::string& SystemName, const AnsiString& FileName,
                              const std::function<void(TStream& Stream)>& Write, bool newOwnedAsFolder) {
    // rename would replace a symbolic link itself, so the name is resolved before anything is
    // created.
    const std::string file = fw::sys::FollowLinks(SystemName);
    if (file.empty()) throw EFCreateError(FileErrorText(SFCreateError, FileName, errno));
    if (IsReadOnly(file)) throw EFCreateError(Format(SFCreateError, FileName) + ". The file is read-only");
    fw::sys::RemoveDeadTemporariesBeside(file);
    std::string sibling;
    // The temporary lies beside the target because rename works only within one file system.
    const int fd = fw::sys::CreateTemporaryBeside(file, sibling);
    if (fd < 0) throw EFCreateError(FileErrorText(SFCreateError, FileName, errno));
    bool closed = false;
    try {
        (void)fw::sys::KeepOwnerAndMode(file, fd);  // a replaced file stays its owner's, with its mode
        if (newOwnedAsFolder && ::access(file.c_str(), F_OK) != 0) fw::sys::TakeOwnerOfFolder(file, fd);
        THandleStream stream(fd);
        // Cleared so that the handler below can tell a failed system call from a short write
        // without a reason.
        errno = 0;
        try {
            Write(stream);
        } catch (const EWriteError& failure) {
            // A short write to the new file: say why (a full disk, a size limit).
            if (errno == 0) throw;
            throw EWriteError(failure.Message + ". " + SystemReason(errno));
        }
        // Flushing before the rename keeps a crash from leaving the target's name on contents not
        // yet written to disk.
        if (::fsync(fd) != 0) throw EWriteError(AnsiString(SWriteError) + ". " + SystemReason(errno));
        // Set before the call, because Linux frees the descriptor even when close reports an
        // error; a second close could hit a file another thread has just opened.
        closed = true;
        if (::close(fd) != 0) throw EWriteError(AnsiString(SWriteError) + ". " + SystemReason(errno));
        if (::rename(sibling.c_str(), file.c_str()) != 0)
            throw EFCreateError(FileErrorText(SFCreateError, FileName, errno));
    } catch (...) {
        if (!closed) ::close(fd);
        ::unlink(sibling.c_str());
        throw;
    }
}
