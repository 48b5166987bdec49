/*
 * Copies a file block by block inside SaveFileSafely, with events that let the caller watch,
 * refuse or stop it. Execute runs BeforeOpen, opens the source, asks about overwriting, copies,
 * then fires AfterCopy. Cancelling travels through terminated_, which the loop turns into a
 * CopyCancelled exception.
 */
#include "gauges/GvCopyFile.h"

#include <vector>

#include "platform/framework/Application.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"

namespace {
// Thrown out of the writer to discard the unfinished copy.
struct CopyCancelled {};

// Beside the class's own out-of-line code (the constructor), so that every program that makes one has its list.
const bool kCopyFilePublished = fw::PublishOnFirstUse([] {
    using C = TGvCopyFile;
    // The defaults given here (1024, omAlways, true) repeat the member initialisers of the class,
    // so change both together.
    fw::Publish<C, TComponent>("TGvCopyFile")
        .String("DestFile", &C::DestFile, &C::SetDestFile)
        .String("SourceFile", &C::SourceFile, &C::SetSourceFile)
        .Integer("BufferSize", &C::BufferSize, &C::SetBufferSize, 1024)
        .Enum("Overwrite", MakeEnumTypeInfo("TGvOverwriteMode", {"omAlways", "omEvent"}), &C::Overwrite,
              &C::SetOverwrite, omAlways)
        .Boolean("CopyDateTime", &C::CopyDateTime, &C::SetCopyDateTime, true)
        .Creatable();
    return true;
});

}  // namespace

TGvCopyFile::TGvCopyFile(TComponent* AOwner) : TGvComponent(AOwner) {}

void TGvCopyFile::CheckExists() {
    TSearchRec found;
    if (FindFirst(ExpandFileName(sourceFile_), faAnyFile, found) != 0) return;
    FindClose(found);
    if (BeforeOpen) BeforeOpen(this, found.Size, Date(), FileDateToDateTime(found.Time));
}

bool TGvCopyFile::CheckOverwrite() {
    // With omEvent but no handler assigned, an existing destination is overwritten without asking.
    if (overwrite_ == omAlways || !FileExists(destFile_) || !BeforeOverwrite) return true;
    bool overwrite = true;
    BeforeOverwrite(this, overwrite);
    return overwrite;
}

TGvCopyOutcome TGvCopyFile::Execute() {
    terminated_ = false;
    outcome_ = TGvCopyOutcome::None;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize_));
    CheckExists();
    TFileStream source(sourceFile_, fmOpenRead);
    const int stamp = FileGetDate(source.Handle());
    if (!CheckOverwrite()) {
        outcome_ = TGvCopyOutcome::Skipped;
    } else {
        try {
            SaveFileSafely(destFile_, [&](TStream& dest) {
                std::int64_t total = 0;
                for (;;) {
                    // Pending messages run here, so a handler can call Terminate while the loop is
                    // busy; the next block is still written before the flag is tested.
                    Application->ProcessMessages();
                    const int read = source.Read(buffer.data(), bufferSize_);
                    dest.WriteBuffer(buffer.data(), read);
                    total += read;
                    bool cancel = terminated_;
                    if (OnProgress) OnProgress(this, total, cancel);
                    terminated_ = terminated_ || cancel;
                    if (terminated_) throw CopyCancelled{};
                    // A short read marks the end: 2500 bytes at 1024 give 1024, 1024 and 452. An
                    // exact multiple such as 2048 takes a third, empty read and reports 2048
                    // twice.
                    if (read < bufferSize_) break;
                }
                // Stamped after the last write, which would otherwise renew the modification time.
                if (copyDateTime_ && stamp != -1)
                    if (auto* file = dynamic_cast<THandleStream*>(&dest)) FileSetDate(file->Handle(), stamp);
            });
            outcome_ = TGvCopyOutcome::Copied;
        } catch (const CopyCancelled&) {
            outcome_ = TGvCopyOutcome::Cancelled;
        }
    }
    if (AfterCopy) AfterCopy(this);
    return outcome_;
}
