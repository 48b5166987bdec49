#pragma once
// TGvCopyFile copies one file in blocks of BufferSize bytes, reporting the running
// total after each block; OnProgress (or Terminate) can cancel after any block.
//
// The copy is written beside the destination and takes its place only once it is
// complete, so a cancelled or failed copy leaves an existing destination exactly as
// it was and no partial file behind; a destination that is a symbolic link is
// replaced by the copy, never written through. Execute answers what happened
// (also kept in Outcome for AfterCopy handlers).
#include <cstdint>
#include <functional>

#include "gauges/GvComponent.h"
#include "gauges/GvTypes.h"
#include "platform/runtime/DateTime.h"

enum TGvOverwriteMode { omAlways, omEvent };
// Copied: the destination holds the whole source; Skipped: BeforeOverwrite kept the
// existing destination; Cancelled: stopped by OnProgress or Terminate.
enum class TGvCopyOutcome { None, Copied, Skipped, Cancelled };

using TGvOverwriteEvent = std::function<void(TObject* Sender, bool& Overwrite)>;
// Size of the source; Date is today, Time the source's modification time.
using TGvOpenEvent = std::function<void(TObject* Sender, std::int64_t Size, TDateTime Date, TDateTime Time)>;
using TGvProgressEvent = std::function<void(TObject* Sender, std::int64_t BytesCopied, bool& Cancel)>;

class TGvCopyFile : public TGvComponent {
public:
    explicit TGvCopyFile(TComponent* AOwner);
    ~TGvCopyFile() override { Terminate(); }

    const AnsiString& SourceFile() const { return sourceFile_; }
    void SetSourceFile(const AnsiString& Value) { sourceFile_ = Value; }
    const AnsiString& DestFile() const { return destFile_; }
    void SetDestFile(const AnsiString& Value) { destFile_ = Value; }
    TGvMaxInt BufferSize() const { return bufferSize_; }
    void SetBufferSize(TGvMaxInt Value) { bufferSize_ = gv::detail::ToMaxInt(Value); }
    TGvOverwriteMode Overwrite() const { return overwrite_; }
    void SetOverwrite(TGvOverwriteMode Value) { overwrite_ = Value; }
    bool CopyDateTime() const { return copyDateTime_; }
    void SetCopyDateTime(bool Value) { copyDateTime_ = Value; }

    // Runs one copy. A source that cannot be opened raises EFOpenError, a
    // destination that cannot be written EFCreateError / EWriteError (the old
    // destination stays); AfterCopy fires after every copy that got that far.
    TGvCopyOutcome Execute();
    // Ends a running copy after the current block.
    void Terminate() { terminated_ = true; }
    TGvCopyOutcome Outcome() const { return outcome_; }

    TGvOverwriteEvent BeforeOverwrite;
    TGvOpenEvent BeforeOpen;
    TGvProgressEvent OnProgress;
    TNotifyEvent AfterCopy;

private:
    void CheckExists();
    bool CheckOverwrite();

    AnsiString destFile_;
    AnsiString sourceFile_;
    int bufferSize_ = 1024;
    TGvOverwriteMode overwrite_ = omAlways;
    bool terminated_ = false;
    bool copyDateTime_ = true;
    TGvCopyOutcome outcome_ = TGvCopyOutcome::None;
};
