#pragma once
// TZipArchiver: the zip archive component. It packs files into zip archives and
// unpacks them through the two run-time zip libraries (ziplibs/ZipAbi.h), which it
// loads for each operation from DLLDirectory or the program's directory, and it reads
// an archive's directory itself. The bench program packs each test file into a
// one-member archive and unpacks it again:
//
//     ZipArchiver1->SetFileName(name);          // lists the archive's directory
//     ZipArchiver1->FSpecArgs()->Clear();
//     ZipArchiver1->FSpecArgs()->Add("vandorzip.diz");
//     ZipArchiver1->Add();                      // or: SetExtrOptions(... << ExtrOverWrite); Extract();
//     ZipArchiver1->SetFileName("");
//
// Problems are reported by message id (ZipMessages.cpp): in a message box unless
// Unattended, and always through OnMessage; results are in SuccessCnt and ErrCode.
// Nothing is thrown to the caller.
//
// Its own work, without the libraries: renaming entries and copying them into another
// archive (ZipRename.cpp), self-extracting programs (ZipSfx.cpp) and archives spanned
// over numbered part files (ZipSpan.cpp). Each writes a complete new file before it
// replaces an archive, and reads every offset of an archive within the file.
//
// Entry names (ZipDirEntry::FileName, the names of OnMessage, OnProgress and the
// rename and copy lists), file specifications, comments and passwords are the
// program's texts: Windows-1252, like every AnsiString. A name is stored in an archive
// as UTF-8 (with the format's UTF-8 flag where it holds more than ASCII) and read back
// into Windows-1252: from UTF-8 where the flag (or, with cpAUTO, well-formed UTF-8)
// says so, from the OEM code page where CodePage and the entry's maker say so, else as
// Windows-1252 bytes; a character Windows-1252 lacks is read as '?'.
//
// While a library works, the component serves its callback on the same thread: it
// fires the events, answers the library's questions and lets the application process
// its window messages (ZipUi.h, at most every 20 ms), so a cancel button can call
// SetCancel(true).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/Set.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "zip/EZipArchiver.h"
#include "ziplibs/ZipAbi.h"
#include "ziplibs/ZipFormat.h"

enum AddOptsEnum {
    AddDirNames, AddRecurseDirs, AddMove, AddFreshen, AddUpdate, AddUseDate, AddZipTime,
    AddForceDOS, AddHiddenFiles, AddArchiveOnly, AddResetArchive, AddEncrypt, AddSeparateDirs,
    AddVolume, AddDiskSpan, AddDiskSpanErase
};
using AddOpts = Set<AddOptsEnum>;
enum ExtrOptsEnum { ExtrDirNames, ExtrOverWrite, ExtrFreshen, ExtrUpdate, ExtrTest };
using ExtrOpts = Set<ExtrOptsEnum>;
enum CPOpts { cpAUTO, cpNone, cpOEM };
enum DeleteOpts { htdFinal, htdAllowUndo };
enum AddStoreSuffix {
    assGIF, assPNG, assZ, assZIP, assZOO, assARC, assLZH, assARJ, assTAZ, assTGZ, assLHA,
    assRAR, assACE, assCAB, assGZ, assGZIP, assJAR, assEXE
};
using AddStoreExts = Set<AddStoreSuffix>;
enum ProgressType { NewFile, ProgressUpdate, EndOfBatch, TotalFiles2Process, TotalSize2Process };
enum TPasswordButton : int { pwbOk, pwbCancel, pwbCancelAll, pwbAbort };
using TPasswordButtons = Set<TPasswordButton>;
enum CodePageDirection { cpdOEM2ISO, cpdISO2OEM };
enum OvrOpts { OvrConfirm, OvrAlways, OvrNever };
enum SFXOptsEnum { SFXAskCmdLine, SFXAskFiles, SFXAutoRun, SFXHideOverWriteBox, SFXCheckSize, SFXNoSuccessMsg };
using SFXOpts = Set<SFXOptsEnum>;
// What a disk (or part file) about to be written holds, and the answer to it.
enum TZipDiskStatusEnum { DiskEmpty, DiskHasFiles, DiskHasPreviousPart, DiskHasSameFile, DiskTooFull };
using TZipDiskStatus = Set<TZipDiskStatusEnum>;
enum TZipDiskAction : std::uint8_t { DiskActionOk, DiskActionErase, DiskActionReject, DiskActionCancel };
using UnZipSkipTypes = zipabi::UnZipSkipTypes;
using enum zipabi::UnZipSkipTypes;

// One entry of the archive's directory: the central header's fields in file order,
// then the converted name and comment.
struct ZipDirEntry {
    std::uint8_t MadeByVersion = 0;    // specification version of the maker
    std::uint8_t HostVersionNo = 0;    // host system of the maker
    std::uint16_t Version = 0;         // version needed to extract
    std::uint16_t Flag = 0;
    std::uint16_t CompressionMethod = 0;
    std::uint32_t DateTime = 0;        // DOS time low, DOS date high
    std::uint32_t CRC32 = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t UncompressedSize = 0;
    std::uint16_t FileNameLength = 0;
    std::uint16_t ExtraFieldLength = 0;
    std::uint16_t FileCommentLen = 0;
    std::uint16_t StartOnDisk = 0;
    std::uint16_t IntFileAttrib = 0;
    std::uint32_t ExtFileAttrib = 0;
    std::uint32_t RelOffLocalHdr = 0;
    AnsiString FileName;               // '/' shown as '\'
    AnsiString FileComment;
    bool Encrypted = false;
    std::vector<std::uint8_t> ExtraData;  // empty when the entry has no extra field
    // RelOffLocalHdr in full: an entry stored beyond 4 GiB (behind a large one) keeps
    // that field saturated, and its place from the 64-bit extra field stands here.
    std::uint64_t LocalHeaderOffset = 0;
};

// The component's memory stream: results of the stream operations live here.
class TZipStream : public TMemoryStream {
public:
    void SetPointer(void* Ptr, std::int64_t Size) { TCustomMemoryStream::SetPointer(Ptr, Size); }
};

namespace ziplib {
class FileSource;
}

namespace zip::detail {
class LibraryModule;
class PackRecord;
class UnpackRecord;
struct ListedArchive;
}  // namespace zip::detail

using TZipProgressEvent =
    std::function<void(TObject* Sender, ProgressType ProgrType, AnsiString FileName, std::int64_t FileSize)>;
using TZipMessageEvent = std::function<void(TObject* Sender, int ErrCode, AnsiString Message)>;
using TSetNewNameEvent = std::function<void(TObject* Sender, AnsiString& OldFileName, bool& IsChanged)>;
using TNewNameEvent = std::function<void(TObject* Sender, int SeqNo, const ZipDirEntry& ZipEntry)>;
using TCRC32ErrorEvent = std::function<void(TObject* Sender, AnsiString ForFile, unsigned FoundCRC,
                                            unsigned ExpectedCRC, bool& DoExtract)>;
using TPasswordErrorEvent =
    std::function<void(TObject* Sender, bool IsZipAction, AnsiString& NewPassword, AnsiString ForFile,
                       unsigned& RepeatCount, TPasswordButton& Action)>;
using TExtractOverwriteEvent = std::function<void(TObject* Sender, AnsiString ForFile, bool IsOlder,
                                                  bool& DoOverwrite, int DirIndex)>;
using TExtractSkippedEvent =
    std::function<void(TObject* Sender, AnsiString ForFile, UnZipSkipTypes SkipType, int ExtError)>;
using TGetNextDiskEvent =
    std::function<void(TObject* Sender, int DiskSeqNo, int DiskTotal, AnsiString Drive, bool& Cancel)>;
using TStatusDiskEvent = std::function<void(TObject* Sender, int PreviousDisk, AnsiString PreviousFile,
                                            TZipDiskStatus Status, TZipDiskAction& Action)>;
using TCopyZipOverwriteEvent = std::function<void(TObject* Sender, AnsiString ForFile, bool& DoOverwrite)>;
using TFileCommentEvent = std::function<void(TObject* Sender, AnsiString ForFile, AnsiString& FileComment,
                                             bool& IsChanged)>;

// The end of central directory record as the spanning code reads and writes it.
using ZipEndOfCentral = zipfmt::EndRecord;

// One rename: the text SourceName in an entry's name becomes DestName; a non-zero
// NewDateTime (DOS date and time) re-dates the renamed entries.
struct RenameEntry {
    AnsiString SourceName;
    AnsiString DestName;
    std::uint32_t NewDateTime = 0;
};

class TIcon;

class TZipArchiver : public TComponent {
public:
    explicit TZipArchiver(TComponent* AOwner);
    ~TZipArchiver() override;

    // ---- published properties -------------------------------------------------------
    bool Verbose() const { return FVerbose; }
    void SetVerbose(bool v) { FVerbose = v; }
    bool Trace() const { return FTrace; }
    void SetTrace(bool v) { FTrace = v; }
    int AddCompLevel() const { return FAddCompLevel; }
    void SetAddCompLevel(int v) { FAddCompLevel = v; }
    AddOpts AddOptions() const { return FAddOptions; }
    void SetAddOptions(AddOpts v) { FAddOptions = v; }
    const AnsiString& ExtrBaseDir() const { return FExtrBaseDir; }
    void SetExtrBaseDir(const AnsiString& v) { FExtrBaseDir = v; }
    ExtrOpts ExtrOptions() const { return FExtrOptions; }
    void SetExtrOptions(ExtrOpts v) { FExtrOptions = v; }
    TStrings* FSpecArgs() const;
    void SetFSpecArgs(TStrings* Value);
    TStrings* FSpecArgsExcl() const;
    void SetFSpecArgsExcl(TStrings* Value);
    bool Unattended() const { return FUnattended; }
    void SetUnattended(bool v) { FUnattended = v; }
    const AnsiString& ZipFileName() const { return FZipFileName; }
    // Stores the archive name and lists its directory (also when unchanged).
    void SetFileName(const AnsiString& Value);
    const AnsiString& Password() const { return FPassword; }
    void SetPassword(const AnsiString& v) { FPassword = v; }
    const AnsiString& DLLDirectory() const { return FDLLDirectory; }
    // Stores the folder without one trailing separator.
    void SetDLLDirectory(const AnsiString& Value);
    const AnsiString& TempDir() const { return FTempDir; }
    void SetTempDir(const AnsiString& v) { FTempDir = v; }
    CPOpts CodePage() const { return FCodePage; }
    void SetCodePage(CPOpts v) { FCodePage = v; }
    DeleteOpts HowToDelete() const { return FHowToDelete; }
    void SetHowToDelete(DeleteOpts v) { FHowToDelete = v; }
    const AnsiString& VersionInfo() const { return FVersionInfo; }
    void SetVersionInfo(const AnsiString&) {}  // the version is not settable
    AddStoreExts AddStoreSuffixes() const { return FAddStoreSuffixes; }
    void SetAddStoreSuffixes(AddStoreExts v) { FAddStoreSuffixes = v; }
    unsigned PasswordReqCount() const { return FPasswordReqCount; }
    void SetPasswordReqCount(unsigned Value);  // at most 15
    bool UseDirOnlyEntries() const { return FUseDirOnlyEntries; }
    void SetUseDirOnlyEntries(bool v) { FUseDirOnlyEntries = v; }
    const AnsiString& RootDir() const { return FRootDir; }
    // Kept with a trailing slash (none on an empty folder name).
    void SetRootDir(const AnsiString& v) {
        if (v != FRootDir) FRootDir = AppendSlash(v);
    }
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime v) { FDate = v; }
    int BufSize() const { return FBufSize; }
    void SetBufSize(int v) { FBufSize = v > 0 ? v : 8192; }
    // Disk spanning: a part holds at most MaxVolumeSize bytes (0: the free space),
    // the first part leaves KeepFreeOnDisk1 bytes free, and a target with less than
    // MinFreeVolumeSize bytes free is refused.
    std::int64_t MaxVolumeSize() const { return FMaxVolumeSize; }
    void SetMaxVolumeSize(std::int64_t v) { FMaxVolumeSize = v; }
    std::int64_t KeepFreeOnDisk1() const { return FKeepFreeOnDisk1; }
    void SetKeepFreeOnDisk1(std::int64_t v) { FKeepFreeOnDisk1 = v; }
    long MinFreeVolumeSize() const { return FMinFreeVolumeSize; }
    void SetMinFreeVolumeSize(long v) { FMinFreeVolumeSize = v; }
    bool ConfirmErase() const { return FConfirmErase; }
    void SetConfirmErase(bool v) { FConfirmErase = v; }
    bool FormatErase() const { return FFormatErase; }
    void SetFormatErase(bool v) { FFormatErase = v; }
    // Self-extracting archives: the extractor stub and the options written behind it.
    const AnsiString& SFXPath() const { return FSFXPath; }
    void SetSFXPath(const AnsiString& v) { FSFXPath = v; }
    const AnsiString& SFXCaption() const { return FSFXCaption; }
    void SetSFXCaption(const AnsiString& v) { FSFXCaption = v; }
    const AnsiString& SFXDefaultDir() const { return FSFXDefaultDir; }
    void SetSFXDefaultDir(const AnsiString& v) { FSFXDefaultDir = v; }
    const AnsiString& SFXCommandLine() const { return FSFXCommandLine; }
    void SetSFXCommandLine(const AnsiString& v) { FSFXCommandLine = v; }
    const AnsiString& SFXMessage() const { return FSFXMessage; }
    void SetSFXMessage(const AnsiString& v) { FSFXMessage = v; }
    SFXOpts SFXOptions() const { return FSFXOptions; }
    void SetSFXOptions(SFXOpts v) { FSFXOptions = v; }
    OvrOpts SFXOverWriteMode() const { return FSFXOverWriteMode; }
    void SetSFXOverWriteMode(OvrOpts v) { FSFXOverWriteMode = v; }
    TIcon* SFXIcon() const { return FSFXIcon.get(); }
    void SetSFXIcon(TIcon* Value);

    // ---- events -----------------------------------------------------------------------
    TNotifyEvent OnDirUpdate;
    TZipProgressEvent OnProgress;
    TZipMessageEvent OnMessage;
    TSetNewNameEvent OnSetNewName;
    TNewNameEvent OnNewName;
    TCRC32ErrorEvent OnCRC32Error;
    TPasswordErrorEvent OnPasswordError;
    TExtractOverwriteEvent OnExtractOverwrite;
    TExtractSkippedEvent OnExtractSkipped;
    TFileCommentEvent OnFileComment;
    // Asks for disk DiskSeqNo of DiskTotal in the drive Drive (its folder, the mount point).
    TGetNextDiskEvent OnGetNextDisk;
    // Told about every disk (or folder of part files) before a part is written on it:
    // empty, holding other files, this run's part or a file of the part's name, or
    // too full. Ok and Erase write the part (Erase empties a removable disk first),
    // Reject asks for another disk (ends the run on a fixed drive), Cancel ends the run;
    // after too full the other answers try again.
    TStatusDiskEvent OnStatusDisk;
    TCopyZipOverwriteEvent OnCopyZipOverwrite;

    // ---- public state -----------------------------------------------------------------
    int Count() const;                          // entries listed; 0 while ZipFileName is empty
    const ZipDirEntry& DirEntry(int Index) const;  // raises EListError on a bad index
    AnsiString ZipComment() const;
    void SetZipComment(const AnsiString& Comment);
    int ZipVers();
    int UnzVers();
    void SetCancel(bool Value);
    int MinPackDllVers() const { return FMinPackDllVers; }
    void SetMinPackDllVers(int Value);
    int MinUnpackDllVers() const { return FMinUnpackDllVers; }
    void SetMinUnpackDllVers(int Value);
    AnsiString FullVersionString();
    int ErrCode() const { return FErrCode; }
    int FullErrCode() const { return FFullErrCode; }
    const AnsiString& Message() const { return FMessage; }
    int SuccessCnt() const { return FSuccessCnt; }
    TZipStream* ZipStream() const { return FZipStream.get(); }
    // Where the zip data begin in the file (0 for a plain archive).
    std::int64_t ZipDataStart() const { return FSFXOffset; }
    bool IsSpanned() const { return FIsSpanned; }

    // ---- operations -------------------------------------------------------------------
    void Add();
    void AddStreamToFile(const AnsiString& FileName, unsigned long FileDate, unsigned long FileAttr);
    TZipStream* AddStreamToStream(TMemoryStream* InStream);
    void Delete();
    void Extract();
    TZipStream* ExtractFileToStream(const AnsiString& FileName);
    TZipStream* ExtractStreamToStream(TMemoryStream* InStream, unsigned long OutSize);
    void List();
    void FreeZipDirEntryRecords();

    // ---- disk spanning ------------------------------------------------------------------
    // Copies the archive InFileName into numbered part files named after OutFileName
    // (backup.zip: backup001.zip, backup002.zip, ...), or onto removable disks that each
    // hold a part named OutFileName. 0, or -7 (reported), -8, -9.
    int WriteSpan(const AnsiString& InFileName, const AnsiString& OutFileName);
    // Joins the set whose last part is InFileName into one archive: OutFilePath names
    // it (with the extension ".zip": a file of that name that was not named is not
    // replaced, 11050), or receives the name of a new temporary file when it has no file name.
    int ReadSpan(const AnsiString& InFileName, AnsiString& OutFilePath);
    // Name of part Number (1-based) of a set named Name.
    static AnsiString PartFileName(const AnsiString& Name, int Number);
    // Waits until the target of a spanned set is there (asking for it when it is not)
    // and returns its drive type: a folder named as a removable drive (see
    // platform/kernel/Disks.h) holds one disk of the set at a time, labelled
    // "PKBACK# 001", "PKBACK# 002", ...; any other folder is a fixed drive of part files.
    int CheckForDisk();
    bool IsDiskPresent();
    // Looks for the end record in ReadFileName (the last disk or part); false when there
    // is none, or with DoExcept the message saying which disk or part was given.
    bool CheckIfLastDisk(zipfmt::EndRecord& EOC, bool DoExcept);
    // Asks for disk DiskSeq (0-based) until the right one is there and can be opened.
    void GetNewDisk(int DiskSeq);
    // Fixed drives: ReadFileName becomes the current part's name (true). Removable
    // drives: whether the disk's label is the current disk's.
    bool IsRightDisk(unsigned DriveType);
    // Empties the removable disk after asking (ConfirmErase) and labels it DiskLabel:
    // 0, -2 not confirmed, -3 no such disk (formatting is not done here).
    int ZipFormat();
    // Deletes everything in the folder Dir (a removable disk's root), not the folder.
    void ClearFloppy(const AnsiString& Dir);
    const AnsiString& ReadFileName() const { return FReadFileName; }
    void SetReadFileName(const AnsiString& v) { FReadFileName = v; }
    const AnsiString& DiskLabel() const { return FDiskLabel; }
    TZipDiskStatus DiskStatus() const { return FDiskStatus; }
    // Action 1: refresh the free bytes, 2: the capacity of the target (-1: unknown).
    void DiskFreeAndSize(int Action);

    // ---- renaming and copying entries ----------------------------------------------------
    // Renames entries of ZipFileName (a name spelt as an entry's source in the same case
    // renames only that entry); a non-zero DateTime re-dates every entry no rename entry
    // dates. 0, -7 wildcard or failure (reported: also a new name that leads out of the
    // folder extracted to, or that names a file and a folder at once), -8, -9, -10 file
    // to a folder name.
    int Rename(TList& RenameList, unsigned long DateTime);
    int Rename(const std::vector<RenameEntry>& RenameList, unsigned long DateTime);
    // Copies the entries named in FSpecArgs (each the entry spelt so, else the first
    // of that name in any case) into DestZipArchiver's archive; DeleteFromSource deletes
    // exactly the entries copied from this archive, held against other writers from its
    // read until then (SuccessCnt: the entries deleted). 0, -6 busy, -7 (reported), -8,
    // -9. FSpecArgs keeps the names that were not copied.
    int CopyZippedFiles(TZipArchiver* DestZipArchiver, bool DeleteFromSource, OvrOpts OverwriteDest);

    // ---- self-extracting archives ---------------------------------------------------------
    int ConvertSFX() { return ConvertSFX(false); }
    int ConvertSFX(bool AutoExeViaAdd);
    int ConvertZIP();
    // 1 when the file holds an archive whose offsets count from the start of the file,
    // 0 when not, negative on failure.
    int IsArcSFX(const AnsiString& SFXExeName);
    static bool IsInstallShield(const std::uint8_t* Data, std::size_t Size);

    // ---- library binding --------------------------------------------------------------
    int Load_PackDll(bool& LoadedNow);
    int Load_UnpackDll(bool& LoadedNow);
    int Load_Zip_Dll();
    int Load_Unz_Dll();
    void Unload_Zip_Dll();
    void Unload_Unz_Dll();
    bool PackDllLoaded() const;
    bool UnpackDllLoaded() const;
    AnsiString GetPackDllPath();
    AnsiString GetUnpackDllPath();

    // ---- messages -----------------------------------------------------------------------
    void ShowZipMessage(int Ident, const AnsiString& UserStr);
    void ShowExceptionError(const EZipArchiver& E);
    void TraceMessage(const AnsiString& Text);

    // ---- passwords ------------------------------------------------------------------------
    TPasswordButton GetPassword(const AnsiString& DialogCaption, const AnsiString& MsgTxt,
                                TPasswordButtons Buttons, AnsiString& ResultStr);
    AnsiString GetAddPassword();
    AnsiString GetExtrPassword();

    // ---- file utilities ------------------------------------------------------------------
    // 0, or -1 destination not created, -3 source missing, -4 time stamp not set,
    // -9 sizes differ. A failed copy leaves an existing destination as it was.
    int CopyFileA(const AnsiString& In, const AnsiString& Out);
    // 0, -1 when the file does not exist, else the system's error number.
    int EraseFile(const AnsiString& Fname, DeleteOpts How);
    AnsiString MakeTempFileName(AnsiString Prefix, AnsiString Extension);
    // Copies Length bytes (negative: to the end) between two open files; 0 or -2.
    int CopyBuffer(int InFile, int OutFile, int Length);
    static AnsiString AppendSlash(const AnsiString& Path);
    static bool FileExists(const AnsiString& Path);
    static void RemoveDriveSpec(AnsiString& Path);

    // ---- what the callback and the tests use --------------------------------------------
    // The callback the libraries call; Rec->Caller is the component.
    static bool ZCallback(zipabi::ZCallBackStruct* Rec);
    // Converts a name between the archive's OEM code page and the program's text, for
    // the entry whose maker bytes were kept last (or always with cpOEM).
    void ConvertOem2Iso(AnsiString& Text, CodePageDirection Direction) const;
    // Fill a parameter record from the properties (the operations add the rest).
    void SetZipSwitches(zip::detail::PackRecord& Record, const AnsiString& ArchivePath, int Version) const;
    void SetUnZipSwitches(zip::detail::UnpackRecord& Record, const AnsiString& ArchivePath,
                          int Version) const;
    static void AddSuffix(const TZipArchiver& Self, AddStoreSuffix Suffix, AnsiString& List, int Index);

    void StartWaitCursor();
    void StopWaitCursor();

private:
    void ExtAdd(int UseStream, unsigned long StrFileDate, unsigned long StrFileAttr, TMemoryStream* InStream);
    void ExtExtract(int UseStream, TMemoryStream* InStream);
    void RunPackLibrary(const AnsiString& ArchivePath, int Version, bool LoadedNow, const std::function<void(zip::detail::PackRecord&)>& Fill,
                        const std::function<void(zip::detail::PackRecord&)>& After);
    void ClearResults();
    int LoadLibraryModule(bool pack);
    // Reads the directory of the archive whose end record lies at endPos.
    void ReadDirectory(const ziplib::FileSource& source, std::uint64_t endPos);
    AnsiString EntryMisfit(const ZipDirEntry& Entry) const;
    // The listed entry of that name to extract into memory, or null after a message
    // saying why there is none: no such entry, or one beyond the format's limits.
    const ZipDirEntry* EntryForStream(const AnsiString& Name);
    void HandleCallback(zipabi::ZCallBackStruct& Rec);
    void AnswerPassword(zipabi::ZCallBackStruct& Rec);
    void FireProgress(ProgressType Type, const AnsiString& Name, std::int64_t Size);
    int ReportOperationFailure(int ExceptionResult);
    int FindStub();
    void WriteSplit(const void* Buffer, std::size_t Len, std::size_t MinSize);
    void OpenNextPart();
    void ClosePart();
    bool AskAboutTarget(int Question, const AnsiString& Text, int OldNumber, const AnsiString& PartName);
    void EraseDisk();
    static AnsiString DiskLabelOf(int Number);
    static AnsiString VolumeProblem();
    int LabelNumber(int Default) const;
    AnsiString GatherDisks(zipfmt::EndRecord& EOC);
    // Asks for the last disk of a set until the disk in the drive holds the end record.
    void AskForLastDisk(zipfmt::EndRecord& EOC);
    // For an archive without an end record: whether it is a disk or part of a spanned
    // set other than the last. On a removable drive the last disk is asked for (true
    // once it is in); a part file, or a disk where no question may be asked, is refused
    // saying which part it is (kept in FSetPartGiven); false for no part of a set.
    bool FindLastDisk();
    bool RetryAfter(int Ident, const AnsiString& Text);
    // Says why there is no archive to work on: the archive that the last listing
    // found damaged (and left unchanged), or a part of a spanned set other than its
    // last, or none given or there.
    void ShowNoArchive();

    bool FVerbose = false;
    bool FTrace = false;
    int FAddCompLevel = 9;
    AddOpts FAddOptions;
    AnsiString FExtrBaseDir;
    ExtrOpts FExtrOptions;
    std::unique_ptr<TStringList> FFSpecArgs;
    std::unique_ptr<TStringList> FFSpecArgsExcl;
    bool FUnattended = false;
    AnsiString FZipFileName;
    AnsiString FDamagedArchive;  // the archive the last listing refused as damaged
    std::optional<EZipArchiver> FSetPartGiven;  // the listing was given that part of a set, not its last
    AnsiString FPassword;
    AnsiString FDLLDirectory;
    AnsiString FTempDir;
    CPOpts FCodePage = cpAUTO;
    DeleteOpts FHowToDelete = htdAllowUndo;
    AnsiString FVersionInfo = "1.70 ";
    AddStoreExts FAddStoreSuffixes;
    unsigned FPasswordReqCount = 1;
    bool FUseDirOnlyEntries = false;
    AnsiString FRootDir;
    TDateTime FDate = 0;
    int FBufSize = 8192;
    std::int64_t FMaxVolumeSize = 0;
    std::int64_t FKeepFreeOnDisk1 = 0;
    long FMinFreeVolumeSize = 65536;
    bool FConfirmErase = true;
    bool FFormatErase = false;
    AnsiString FSFXPath = "ArcSFX.bin";
    AnsiString FSFXCaption = "Self-extracting Archive";
    AnsiString FSFXDefaultDir;
    AnsiString FSFXCommandLine;
    AnsiString FSFXMessage;
    SFXOpts FSFXOptions = SFXOpts() << SFXCheckSize;
    OvrOpts FSFXOverWriteMode = OvrConfirm;
    std::unique_ptr<TIcon> FSFXIcon;

    int FMinPackDllVers = 170;
    int FMinUnpackDllVers = 170;
    int FErrCode = 0;
    int FFullErrCode = 0;
    AnsiString FMessage;
    int FSuccessCnt = 0;

    std::unique_ptr<zip::detail::LibraryModule> FPackDll;
    std::unique_ptr<zip::detail::LibraryModule> FUnpackDll;
    zipabi::PackDllExecFunc FPackExec = nullptr;
    zipabi::DllVersionFunc FPackVersion = nullptr;
    zipabi::UnpackDllExecFunc FUnpackExec = nullptr;
    zipabi::DllVersionFunc FUnpackVersion = nullptr;

    bool FZipBusy = false;
    bool FUnzBusy = false;
    bool FCancel = false;
    std::vector<std::unique_ptr<ZipDirEntry>> FZipContents;
    std::string FStoredComment;  // as in the archive (its code page)
    std::unique_ptr<TZipStream> FZipStream;
    zip::detail::PackRecord* FZipParms = nullptr;
    zip::detail::UnpackRecord* FUnzipParms = nullptr;
    int FPwdDlgResult = 0;
    bool FStorePassword = false;
    bool FProgressReports = false;

    // Spanning state: the target folder, the part being written (0-based), what is
    // known of the target's space, and the part file open for writing.
    AnsiString FDriveRoot;
    int FCurrentDisk = 0;
    std::uint16_t FDiskCount = 0;
    std::int64_t FDiskCapacity = -1;
    std::int64_t FDiskFreeBytes = -1;
    std::int64_t FArchiveSize = 0;
    int FArchiveDate = -1;
    std::int64_t FPartBytesWritten = 0;
    std::int64_t FPartRoom = 0;
    bool FWantNewDisk = false;
    TZipDiskStatus FDiskStatus;
    TZipDiskAction FDiskAnswer = DiskActionOk;
    int FOutputHandle = -1;
    AnsiString FSpanOutName;
    std::vector<AnsiString> FPartsWritten;  // part files this WriteSpan made on a fixed drive
    AnsiString FReadFileName;
    std::string FGatheredFolder;  // the disks of a set being read, copied as part files
    AnsiString FDiskLabel;
    std::uint32_t FDiskSerial = 0;

    // Directory state.
    // The archive's bytes when the last listing read all of it (an extraction keeps
    // them alive for its run); null otherwise.
    std::shared_ptr<const zip::detail::ListedArchive> FListed;
    std::int64_t FSFXOffset = 0;
    std::int64_t FCentralStart = 0;
    std::int64_t FDataShift = 0;  // bytes in front of the archive: add to stored offsets
    std::int64_t FEndRecordPos = -1;
    bool FIsSpanned = false;
    bool FShifted = false;
    std::uint8_t FHostNum = 0;
    std::uint8_t FHostVer = 0;
    int FWaitCursorCount = 0;
    int FSavedCursor = 0;

    friend struct ZipArchiverTestAccess;
};
