#pragma once
// Getting a test record into and out of its zip archive through the zip component.
// On saving, the member "vandorzip.diz" passes through a scratch file in a private
// folder of its own (never the working folder, where the operator may keep a file
// of that name), which goes away when the operation is done; on loading, the member
// comes from the archive straight into memory.
#include <cstdint>
#include <span>

#include "files/TestFileRecord.h"
#include "platform/runtime/AnsiString.h"
#include "state/DataFiles.h"

class TZipArchiver;

namespace files {

// A new, empty folder only this operation uses, in the system's temporary folder.
// Removed with its contents when the object ends, unless Keep() was called.
class ScratchFolder {
public:
    // Raises EFCreateError with the system's reason when no folder can be made.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const AnsiString& Path() const { return path_; }
    // The path of a file in the folder.
    AnsiString FilePath(const AnsiString& name) const;
    void Keep() { keep_ = true; }

private:
    AnsiString path_;
    bool keep_ = false;
};

// The outcome of packing a record.
struct PackOutcome {
    bool saved = false;
    AnsiString reason;      // why not, when not saved
    AnsiString keptMember;  // the scratch member left for the operator when not saved
};

// Writes the member into a scratch folder and packs it into the archive as
// "vandorzip.diz" (a member of that name is replaced, others stay). The archive
// counts as saved only when the component reports the member added and the
// archive's directory, read back, lists it with the member's size and checksum;
// only then is the scratch member removed. Otherwise it stays where keptMember
// says. Raises EFCreateError / EWriteError when the scratch member cannot be
// written (nothing is packed then).
PackOutcome PackTestRecord(TZipArchiver& zip, const AnsiString& archive, const state::Bytes& member);

// Extracts the member "vandorzip.diz" of the archive into memory: the first entry
// of that name, the one whose size was checked. Raises ETestFileError with the
// reason when the archive cannot be read, holds no such member, or the member is
// not the layout's size (checked in the archive's directory before anything is
// extracted, and again on the bytes). The bytes replace what `member` held (its
// memory is reused); on an error it keeps what it held.
void ExtractTestRecord(TZipArchiver& zip, const AnsiString& archive, TestFileLayout layout, state::Bytes& member);
// The same, giving the member's bytes where the component's extraction stream holds
// them: valid until the component extracts again (nothing is copied).
std::span<const std::uint8_t> ExtractTestRecordBytes(TZipArchiver& zip, const AnsiString& archive,
                                                     TestFileLayout layout);

}  // namespace files
