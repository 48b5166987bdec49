// TZipArchiver: properties, the binding to the two libraries, the parameter records,
// messages and passwords.
#include "zip/ZipArchiver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Icon.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/StringUtils.h"
#include "zip/LibraryModule.h"
#include "zip/ZipMessages.h"
#include "zip/ZipRecords.h"
#include "zip/ZipUi.h"

using zip::detail::LibraryModule;
using zip::detail::PackRecord;
using zip::detail::UnpackRecord;
using zip::detail::ZipText;

namespace {

constexpr const char* kComponentVersion = "1.7.0.5";
// The minimum versions of both libraries cannot be set below this; the setters ignore smaller
// values.
constexpr int kLowestLibraryVersion = 170;
// Modal results of the password dialog.
constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;
constexpr int kModalAbort = 3;
constexpr int kModalNoToAll = 9;

// Indexed by the ordinal of AddStoreSuffix, so the texts must stay in the order of that
// enumeration; a swapped pair would exempt the wrong file types from compression.
constexpr const char* kSuffixTexts[] = {"gif", "png", "z",   "zip", "zoo", "arc", "lzh", "arj", "taz",
                                        "tgz", "lha", "rar", "ace", "cab", "gz",  "gzip", "jar", "exe"};

// What differs between the two libraries, so that one routine can load either. messageBase is the
// start of a block of messages with the same layout for both: +1 path found, +2 no exec entry, +3
// no version entry, +4 not loaded, +5 too old, +6 no usable library.
struct LibraryNames {
    const char* windowsName;
    const char* execEntry;
    const char* versionEntry;
    const char* fileVersionEntry;
    const char* shownName;
    int messageBase;
};
constexpr LibraryNames kPackNames{"PACKDLL.DLL", zipabi::kPackExecEntry, zipabi::kPackVersionEntry,
                                  zipabi::kPackFileVersionEntry, "PackDll", 10600};
constexpr LibraryNames kUnpackNames{"UNPACKDLL.DLL", zipabi::kUnpackExecEntry, zipabi::kUnpackVersionEntry,
                                    zipabi::kUnpackFileVersionEntry, "UnpackDll", 10700};

}  // namespace

namespace {

const TTypeInfo* SetOf(const char* setName, const char* elementName, std::vector<AnsiString> names) {
    return MakeSetTypeInfo(setName, MakeEnumTypeInfo(elementName, std::move(names)));
}

// In declaration order; the events are not stored.
const bool kZipArchiverPublished = fw::PublishOnFirstUse([] {
    using Z = TZipArchiver;
    fw::Publish<Z, TComponent>("TZipArchiver")
        .Boolean("Verbose", &Z::Verbose, &Z::SetVerbose, false)
        .Boolean("Trace", &Z::Trace, &Z::SetTrace, false)
        .Integer("AddCompLevel", &Z::AddCompLevel, &Z::SetAddCompLevel, 9)
        .Enum("AddOptions",
              SetOf("AddOpts", "AddOptsEnum",
                    {"AddDirNames", "AddRecurseDirs", "AddMove", "AddFreshen", "AddUpdate", "AddUseDate", "AddZipTime",
                     "AddForceDOS", "AddHiddenFiles", "AddArchiveOnly", "AddResetArchive", "AddEncrypt",
                     "AddSeparateDirs", "AddVolume", "AddDiskSpan", "AddDiskSpanErase"}),
              &Z::AddOptions, &Z::SetAddOptions)
        .String("ExtrBaseDir", &Z::ExtrBaseDir, &Z::SetExtrBaseDir)
        .Enum("ExtrOptions",
              SetOf("ExtrOpts", "ExtrOptsEnum", {"ExtrDirNames", "ExtrOverWrite", "ExtrFreshen", "ExtrUpdate", "ExtrTest"}),
              &Z::ExtrOptions, &Z::SetExtrOptions)
        .Object("FSpecArgs", StringsClassInfo(), &Z::FSpecArgs, &Z::SetFSpecArgs)
        .Boolean("Unattended", &Z::Unattended, &Z::SetUnattended, false)
        .String("ZipFileName", &Z::ZipFileName, &Z::SetFileName)
        .String("Password", &Z::Password, &Z::SetPassword)
        .String("DLLDirectory", &Z::DLLDirectory, &Z::SetDLLDirectory)
        .String("TempDir", &Z::TempDir, &Z::SetTempDir)
        .Enum("CodePage", MakeEnumTypeInfo("CPOpts", {"cpAUTO", "cpNone", "cpOEM"}), &Z::CodePage, &Z::SetCodePage,
              cpAUTO)
        .Enum("HowToDelete", MakeEnumTypeInfo("DeleteOpts", {"htdFinal", "htdAllowUndo"}), &Z::HowToDelete,
              &Z::SetHowToDelete, htdAllowUndo)
        .String("VersionInfo", &Z::VersionInfo, &Z::SetVersionInfo)
        .Enum("AddStoreSuffixes",
              SetOf("AddStoreExts", "AddStoreSuffix",
                    {"assGIF", "assPNG", "assZ", "assZIP", "assZOO", "assARC", "assLZH", "assARJ", "assTAZ", "assTGZ",
                     "assLHA", "assRAR", "assACE", "assCAB", "assGZ", "assGZIP", "assJAR", "assEXE"}),
              &Z::AddStoreSuffixes, &Z::SetAddStoreSuffixes)
        .Integer("PasswordReqCount", &Z::PasswordReqCount, &Z::SetPasswordReqCount, 1)
        .Object("FSpecArgsExcl", StringsClassInfo(), &Z::FSpecArgsExcl, &Z::SetFSpecArgsExcl)
        .Boolean("UseDirOnlyEntries", &Z::UseDirOnlyEntries, &Z::SetUseDirOnlyEntries, false)
        .String("RootDir", &Z::RootDir, &Z::SetRootDir)
        .Float("Date", ftDouble, &Z::Date, &Z::SetDate)
        .Integer("BufSize", &Z::BufSize, &Z::SetBufSize, 8192)
        .Boolean("ConfirmErase", &Z::ConfirmErase, &Z::SetConfirmErase, true)
        .Boolean("FormatErase", &Z::FormatErase, &Z::SetFormatErase, false)
        .Int64("KeepFreeOnDisk1", &Z::KeepFreeOnDisk1, &Z::SetKeepFreeOnDisk1)
        .Int64("MaxVolumeSize", &Z::MaxVolumeSize, &Z::SetMaxVolumeSize)
        .Integer("MinFreeVolumeSize", &Z::MinFreeVolumeSize, &Z::SetMinFreeVolumeSize, 65536)
        .Enum("SFXOptions",
              SetOf("SFXOpts", "SFXOptsEnum",
                    {"SFXAskCmdLine", "SFXAskFiles", "SFXAutoRun", "SFXHideOverWriteBox", "SFXCheckSize",
                     "SFXNoSuccessMsg"}),
              &Z::SFXOptions, &Z::SetSFXOptions)
        .String("SFXPath", &Z::SFXPath, &Z::SetSFXPath)
        .Enum("SFXOverWriteMode", MakeEnumTypeInfo("OvrOpts", {"OvrConfirm", "OvrAlways", "OvrNever"}),
              &Z::SFXOverWriteMode, &Z::SetSFXOverWriteMode, OvrConfirm)
        .String("SFXCaption", &Z::SFXCaption, &Z::SetSFXCaption)
        .String("SFXDefaultDir", &Z::SFXDefaultDir, &Z::SetSFXDefaultDir)
        .String("SFXCommandLine", &Z::SFXCommandLine, &Z::SetSFXCommandLine)
        .String("SFXMessage", &Z::SFXMessage, &Z::SetSFXMessage)
        .Object("SFXIcon", MakeClassTypeInfo("TIcon"), &Z::SFXIcon, &Z::SetSFXIcon)
        .Creatable();
    return true;
});

}  // namespace

TZipArchiver::TZipArchiver(TComponent* AOwner)
    : TComponent(AOwner),
      FFSpecArgs(std::make_unique<TStringList>()),
      FFSpecArgsExcl(std::make_unique<TStringList>()),
      FPackDll(std::make_unique<LibraryModule>()),
      FUnpackDll(std::make_unique<LibraryModule>()),
      FZipStream(std::make_unique<TZipStream>()) {
    FSFXIcon = std::make_unique<TIcon>();
    // The loop ends at assJAR, so assEXE is the one suffix left out at the start; a program has to
    // add it through AddStoreSuffixes.
    for (int s = assGIF; s <= assJAR; ++s) FAddStoreSuffixes << static_cast<AddStoreSuffix>(s);
}

TZipArchiver::~TZipArchiver() {
    // Unloading also clears the function pointers, so nothing can call into a library after this
    // point.
    Unload_Zip_Dll();
    Unload_Unz_Dll();
    FreeZipDirEntryRecords();
}

// ---- properties ---------------------------------------------------------------------------

TStrings* TZipArchiver::FSpecArgs() const { return FFSpecArgs.get(); }
// The lines are copied into the component's own list, so the list returned by FSpecArgs stays the
// same object and Value stays with the caller.
void TZipArchiver::SetFSpecArgs(TStrings* Value) { FFSpecArgs->Assign(Value); }
TStrings* TZipArchiver::FSpecArgsExcl() const { return FFSpecArgsExcl.get(); }
void TZipArchiver::SetFSpecArgsExcl(TStrings* Value) { FFSpecArgsExcl->Assign(Value); }

void TZipArchiver::SetFileName(const AnsiString& Value) {
    FZipFileName = Value;
    // List runs on each assignment, even of the same name, because the old and new names are not
    // compared. In the form designer the name is only stored.
    if (!ComponentState().Contains(csDesigning)) List();
}

void TZipArchiver::SetDLLDirectory(const AnsiString& Value) {
    AnsiString dir = Value;
    // AnsiString counts from 1, so dir[dir.Length()] is the last character. One separator is cut
    // because LoadLibraryModule puts its own "/" between directory and library name.
    if (!dir.IsEmpty() && (dir[dir.Length()] == '\\' || dir[dir.Length()] == '/')) dir.SetLength(dir.Length() - 1);
    FDLLDirectory = dir;
}

void TZipArchiver::SetPasswordReqCount(unsigned Value) {
    // 15 is also the limit AnswerPassword puts on the repeat count it hands back; a Value of 20
    // becomes 15.
    unsigned count = std::min(Value, 15u);
    if (count != FPasswordReqCount) FPasswordReqCount = count;
}

void TZipArchiver::SetMinPackDllVers(int Value) {
    // A value under the floor is dropped without a message and the earlier minimum stays in force.
    if (Value >= kLowestLibraryVersion) FMinPackDllVers = Value;
}

void TZipArchiver::SetMinUnpackDllVers(int Value) {
    if (Value >= kLowestLibraryVersion) FMinUnpackDllVers = Value;
}

int TZipArchiver::Count() const {
    // Without a file name the count is 0 even if entries are still held. DirEntry goes by the held
    // entries alone, so loops should be bounded by Count.
    return FZipFileName.IsEmpty() ? 0 : static_cast<int>(FZipContents.size());
}

const ZipDirEntry& TZipArchiver::DirEntry(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FZipContents.size()))
        throw EListError(AnsiString::Format(SListIndexError, Index));
    // The reference leads to an entry held by the component and must not be used once the contents
    // are freed or read anew.
    return *FZipContents[static_cast<std::size_t>(Index)];
}

void TZipArchiver::ClearResults() {
    FErrCode = 0;
    FSuccessCnt = 0;
    FMessage = AnsiString();
}

// ---- library binding -------------------------------------------------------------------

int TZipArchiver::LoadLibraryModule(bool pack) {
    // Serves both libraries: finds the file, loads it, takes its two entries and asks its version.
    // The result is that version, or 0 when a step failed, and then the library is unloaded again
    // and the function pointers are null.
    const LibraryNames& names = pack ? kPackNames : kUnpackNames;
    LibraryModule& module = pack ? *FPackDll : *FUnpackDll;
    AnsiString path;
    if (!FDLLDirectory.IsEmpty()) {
        path = FDLLDirectory + "/" + names.windowsName;
        if (!LibraryModule::Exists(path)) {
            // A directory that starts with a dot is tried as written first, then from the
            // program's own directory: "./dll" becomes the program directory + "/./dll/" + the
            // library name. The test of character 1 relies on FDLLDirectory not being empty here.
            AnsiString fromProgram = LibraryModule::ProgramDirectory() + "/" + FDLLDirectory + "/" + names.windowsName;
            path = FDLLDirectory[1] == '.' && LibraryModule::Exists(fromProgram) ? fromProgram : AnsiString();
        }
    }
    // With no directory set, or no library found in it, the bare name is passed on and the search
    // is left to the module's loader.
    if (path.IsEmpty()) path = names.windowsName;

    // Both pointers stay null unless their entry is found. The second entry is looked up even when
    // the first is missing, so each missing entry gets its own message.
    void* exec = nullptr;
    void* version = nullptr;
    if (module.Load(path)) {
        if (FTrace) ShowZipMessage(names.messageBase + 1, " " + module.Path());
        exec = module.Entry(names.execEntry);
        if (!exec) ShowZipMessage(names.messageBase + 2, "");
        version = module.Entry(names.versionEntry);
        if (!version) ShowZipMessage(names.messageBase + 3, "");
    } else {
        ShowZipMessage(names.messageBase + 4, "");
    }
    auto versionFunc = reinterpret_cast<zipabi::DllVersionFunc>(version);
    // The version is asked only when both entries exist. A library that answers 0 is therefore
    // treated the same as one that could not be loaded.
    int result = module.Loaded() && exec && version ? versionFunc() : 0;
    // The pointers are stored before the result is judged; on failure the unload below sets them
    // back to null, so that no pointer into a rejected library remains.
    if (pack) {
        FPackExec = reinterpret_cast<zipabi::PackDllExecFunc>(exec);
        FPackVersion = versionFunc;
    } else {
        FUnpackExec = reinterpret_cast<zipabi::UnpackDllExecFunc>(exec);
        FUnpackVersion = versionFunc;
    }
    if (result == 0) {
        pack ? Unload_Zip_Dll() : Unload_Unz_Dll();
        // This general message follows the specific one and replaces it in FErrCode: a pack
        // library that cannot be loaded gives 10604 first and leaves 10606 as the error code.
        ShowZipMessage(names.messageBase + 6, "");
    }
    return result;
}

int TZipArchiver::Load_Zip_Dll() { return LoadLibraryModule(true); }
int TZipArchiver::Load_Unz_Dll() { return LoadLibraryModule(false); }

void TZipArchiver::Unload_Zip_Dll() {
    // The two pointers lead into the library's code, so they must be cleared together with the
    // unload; a later call through them would run into memory no longer mapped.
    FPackDll->Unload();
    FPackExec = nullptr;
    FPackVersion = nullptr;
}

void TZipArchiver::Unload_Unz_Dll() {
    FUnpackDll->Unload();
    FUnpackExec = nullptr;
    FUnpackVersion = nullptr;
}

bool TZipArchiver::PackDllLoaded() const { return FPackDll->Loaded(); }
bool TZipArchiver::UnpackDllLoaded() const { return FUnpackDll->Loaded(); }

namespace {

// Load_PackDll / Load_UnpackDll: load when not held, check the minimum version.
template <typename LoadFn, typename UnloadFn>
int LoadForOperation(TZipArchiver& self, bool loaded, zipabi::DllVersionFunc versionOfLoaded, int minimum,
                     const LibraryNames& names, const LibraryModule& module, bool& LoadedNow, LoadFn load,
                     UnloadFn unload) {
    // LoadedNow becomes true only when this call loaded the library and its version was accepted.
    // A caller can thus tell a library it brought in from one that was held before.
    LoadedNow = false;
    int version;
    if (!loaded) {
        version = load();
        LoadedNow = version != 0;
    } else {
        // versionOfLoaded was read before this function started, so it is of use only for a
        // library already held; after a fresh load the version comes from load() itself.
        version = versionOfLoaded ? versionOfLoaded() : 0;
    }
    // No message here: the load routine has already shown why it failed.
    if (version == 0) return 0;
    if (version < minimum) {
        // The path is put into the message before the unload. With a minimum of 180, a library of
        // version 170 gives message base + 5 and result 0, and it is unloaded even if it was held
        // before this call.
        self.ShowZipMessage(names.messageBase + 5, " " + module.Path());
        unload();
        LoadedNow = false;
        return 0;
    }
    // Calls the event directly instead of ShowZipMessage, so a successful load shows no box and
    // leaves FErrCode and FMessage as they were.
    if (self.Verbose() && self.OnMessage)
        self.OnMessage(&self, 0, AnsiString("Loaded ") + names.shownName + " ver : " + AnsiString(version) +
                                     " from " + module.Path());
    return version;
}

}  // namespace

int TZipArchiver::Load_PackDll(bool& LoadedNow) {
    // The lambdas lead back to the members that also set and clear the function pointers, so
    // module and pointers change together.
    return LoadForOperation(*this, FPackDll->Loaded(), FPackVersion, FMinPackDllVers, kPackNames, *FPackDll,
                            LoadedNow, [this] { return Load_Zip_Dll(); }, [this] { Unload_Zip_Dll(); });
}

int TZipArchiver::Load_UnpackDll(bool& LoadedNow) {
    return LoadForOperation(*this, FUnpackDll->Loaded(), FUnpackVersion, FMinUnpackDllVers, kUnpackNames,
                            *FUnpackDll, LoadedNow, [this] { return Load_Unz_Dll(); },
                            [this] { Unload_Unz_Dll(); });
}

AnsiString TZipArchiver::GetPackDllPath() {
    // Loads the library when needed and leaves it loaded afterwards, unlike ZipVers, which unloads
    // what it loaded.
    if (!FPackDll->Loaded() && Load_Zip_Dll() == 0) return AnsiString();
    return FPackDll->Path();
}

AnsiString TZipArchiver::GetUnpackDllPath() {
    if (!FUnpackDll->Loaded() && Load_Unz_Dll() == 0) return AnsiString();
    return FUnpackDll->Path();
}

int TZipArchiver::ZipVers() {
    // A held library is asked directly and stays loaded. Otherwise it is loaded for this question
    // only, and a failed load shows its messages and gives 0.
    if (FPackDll->Loaded() && FPackVersion) return FPackVersion();
    int version = Load_Zip_Dll();
    Unload_Zip_Dll();
    return version;
}

int TZipArchiver::UnzVers() {
    if (FUnpackDll->Loaded() && FUnpackVersion) return FUnpackVersion();
    int version = Load_Unz_Dll();
    Unload_Unz_Dll();
    return version;
}

AnsiString TZipArchiver::FullVersionString() {
    AnsiString text = AnsiString("ZipArchiver ") + kComponentVersion + " ";
    // Only libraries loaded at this moment are named; asking for the text loads none.
    if (FPackDll->Loaded()) text += ", PackDll " + FPackDll->FileVersion(kPackNames.fileVersionEntry);
    if (FUnpackDll->Loaded()) text += ", UnpackDll " + FUnpackDll->FileVersion(kUnpackNames.fileVersionEntry);
    return text;
}

// ---- parameter records -----------------------------------------------------------------

void TZipArchiver::AddSuffix(const TZipArchiver& Self, AddStoreSuffix Suffix, AnsiString& List, int Index) {
    // Each chosen suffix is added with a colon behind it. GIF and ZIP give ".gif:.zip:", and
    // SetZipSwitches cuts the last colon to leave ".gif:.zip".
    if (Self.FAddStoreSuffixes.Contains(Suffix)) List += AnsiString(".") + kSuffixTexts[Index] + ":";
}

namespace {
std::string SystemName(const AnsiString& name) { return fw::SystemFileName(name); }
}  // namespace

void TZipArchiver::SetZipSwitches(PackRecord& Record, const AnsiString& ArchivePath, int Version) const {
    // Turns the component's properties into the record the pack library reads. Texts go through
    // Record because several of them are temporaries here, while the record holds only pointers;
    // Record must therefore live as long as the library uses p.
    zipabi::ZipParams& p = Record.params;
    p.Handle = nullptr;
    // The library hands this pointer back in each callback, where ZCallback turns it into the
    // component again and changes its state. That is why the const of this method is cast away.
    p.Caller = const_cast<TZipArchiver*>(this);
    p.Version = Version;
    p.Callback = &TZipArchiver::ZCallback;
    p.Trace = FTrace ? 1 : 0;
    p.Password = Record.KeepOrNull(FPassword);
    AnsiString suffixes;
    for (int i = assGIF; i <= assEXE; ++i) AddSuffix(*this, static_cast<AddStoreSuffix>(i), suffixes, i);
    if (!suffixes.IsEmpty()) suffixes.SetLength(suffixes.Length() - 1);
    p.StoreSuffixes = Record.KeepOrNull(suffixes);
    p.Encrypt = FAddOptions.Contains(AddEncrypt);
    p.HiddenFiles = FAddOptions.Contains(AddHiddenFiles);
    p.Volume = FAddOptions.Contains(AddVolume);
    // The record's flag has the opposite sense of the option, as has JunkDirNames below: leaving
    // out AddSeparateDirs sets NoDirEntries.
    p.NoDirEntries = !FAddOptions.Contains(AddSeparateDirs);
    p.UseDate = FAddOptions.Contains(AddUseDate);
    // Trace includes Verbose, so asking for trace alone sets both flags.
    p.Verbose = FVerbose || FTrace;
    p.Quiet = 1;
    p.Level = FAddCompLevel;
    p.JunkDirNames = !FAddOptions.Contains(AddDirNames);
    p.Recurse = FAddOptions.Contains(AddRecurseDirs) ? 1 : 0;
    p.Grow = 1;
    p.ForceDos = FAddOptions.Contains(AddForceDOS);
    p.Move = FAddOptions.Contains(AddMove);
    p.Update = FAddOptions.Contains(AddUpdate);
    // Update has priority: with both options set the record carries Update only, never both flags.
    p.Freshen = FAddOptions.Contains(AddFreshen) && !FAddOptions.Contains(AddUpdate);
    p.LatestTime = FAddOptions.Contains(AddZipTime);
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(FDate, year, month, day);
    // The order is month, day, year with two digits each: 5 March 2024 becomes "030524". The
    // remainders keep each field at two digits, so the text has six characters whatever the date.
    std::snprintf(p.Date, sizeof p.Date, "%02u%02u%02u", unsigned{month} % 100, unsigned{day} % 100,
                  unsigned{year} % 100);
    p.ArchivePath = Record.Keep(SystemName(ArchivePath));
    // An empty directory is passed as null, not as an empty text; the archive comment is treated
    // the same way. The comment is passed as stored, without the conversion that file names get.
    p.TempDir = FTempDir.IsEmpty() ? nullptr : Record.Keep(SystemName(FTempDir));
    p.ArchiveComment = FStoredComment.empty() ? nullptr : Record.Keep(FStoredComment);
    p.ArchiveOnly = FAddOptions.Contains(AddArchiveOnly);
    p.ResetArchive = FAddOptions.Contains(AddResetArchive);
    p.AllowUndo = FHowToDelete == htdAllowUndo;
    p.CodePage = static_cast<std::uint16_t>(FCodePage);
    p.RecordVersion = zipabi::kRecordVersion;
}

void TZipArchiver::SetUnZipSwitches(UnpackRecord& Record, const AnsiString& ArchivePath, int Version) const {
    // The counterpart of SetZipSwitches for the unpack library, with the same demand on the life
    // of Record. Both records name the same callback, which tells the operations apart by
    // IsOperationZip.
    zipabi::UnzipParams& p = Record.params;
    p.Handle = nullptr;
    p.Caller = const_cast<TZipArchiver*>(this);
    p.Version = Version;
    p.Callback = &TZipArchiver::ZCallback;
    p.Trace = FTrace ? 1 : 0;
    p.CodePage = static_cast<std::uint16_t>(FCodePage);
    p.Password = Record.Keep(FPassword);
    p.Test = FExtrOptions.Contains(ExtrTest);
    p.Quiet = 1;
    p.Verbose = FVerbose || FTrace;
    p.Update = FExtrOptions.Contains(ExtrUpdate);
    // As when packing, Update displaces Freshen when both are chosen.
    p.Freshen = FExtrOptions.Contains(ExtrFreshen) && !FExtrOptions.Contains(ExtrUpdate);
    p.DirNames = FExtrOptions.Contains(ExtrDirNames);
    p.OverWrite = FExtrOptions.Contains(ExtrOverWrite);
    p.ArchivePath = Record.Keep(SystemName(ArchivePath));
    // Already within 0 to 15 when set through SetPasswordReqCount.
    p.PasswordReqCount = FPasswordReqCount;
    p.RecordVersion = zipabi::kRecordVersion;
}

// ---- messages ---------------------------------------------------------------------------

void TZipArchiver::ShowZipMessage(int Ident, const AnsiString& UserStr) {
    // UserStr is joined without a separator, so callers with something to add begin it with a
    // blank, as in " " + module.Path().
    AnsiString message = ZipText(Ident) + UserStr;
    // Code and text are stored before the box and the event, so a handler can read them from the
    // component. Unattended holds back only the box; OnMessage is called either way.
    FErrCode = Ident;
    FMessage = message;
    if (!FUnattended) zip::detail::ShowZipBox(message);
    if (OnMessage) OnMessage(this, Ident, message);
}

void TZipArchiver::ShowExceptionError(const EZipArchiver& E) {
    // The box needs both the exception's own consent and attended mode. The event gets code 0,
    // while the exception's identifier goes to FErrCode, where a handler can find it.
    if (E.FDisplayMsg && !FUnattended) zip::detail::ShowZipBox(E.Message);
    FErrCode = E.FResIdent;
    FMessage = E.Message;
    if (OnMessage) OnMessage(this, 0, E.Message);
}

void TZipArchiver::TraceMessage(const AnsiString& Text) {
    // Reaches the event only; the last error code and message are left untouched.
    if (FTrace && OnMessage) OnMessage(this, 0, Text);
}

// ---- passwords -------------------------------------------------------------------------

TPasswordButton TZipArchiver::GetPassword(const AnsiString& DialogCaption, const AnsiString& MsgTxt,
                                          TPasswordButtons Buttons, AnsiString& ResultStr) {
    AnsiString typed;
    // The raw result is kept in the member as well as translated for the caller, because
    // AnswerPassword looks at it afterwards to tell cancel all and abort from a plain cancel.
    FPwdDlgResult = zip::detail::RunPasswordDialog(this, DialogCaption, MsgTxt, Buttons, typed);
    ResultStr = FPwdDlgResult == kModalOk ? typed : AnsiString();
    switch (FPwdDlgResult) {
        case kModalOk: return pwbOk;
        case kModalCancel: return pwbCancel;
        case kModalNoToAll: return pwbCancelAll;
        // A result that is none of the three above counts as abort.
        default: return pwbAbort;
    }
}

AnsiString TZipArchiver::GetAddPassword() {
    // Asks for the password twice and returns it only when both answers agree. Unattended mode, a
    // cancel, an empty answer and a mismatch each give an empty text, which the caller has to take
    // as "no password".
    if (FUnattended) {
        ShowZipMessage(10150, "");
        return AnsiString();
    }
    AnsiString caption = ZipText(10154), first, second;
    if (GetPassword(caption, ZipText(10155), {pwbCancel}, first) != pwbOk || first.IsEmpty()) return AnsiString();
    if (GetPassword(caption, ZipText(10156), {pwbCancel}, second) != pwbOk || second.IsEmpty()) return AnsiString();
    // A mismatch is reported but not asked again here; a new attempt needs a new call.
    if (first != second) {
        ShowZipMessage(10104, "");
        return AnsiString();
    }
    // AnswerPassword clears FStorePassword before it calls this method, so a password typed during
    // a library's request is used for that request and not kept in the property.
    if (FStorePassword) FPassword = first;
    return first;
}

AnsiString TZipArchiver::GetExtrPassword() {
    if (FUnattended) {
        ShowZipMessage(10151, "");
        return AnsiString();
    }
    AnsiString typed;
    // One question is enough here. Cancel all is offered in addition, and its result reaches
    // AnswerPassword through FPwdDlgResult.
    TPasswordButton button = GetPassword(ZipText(10154), ZipText(10155), {pwbCancel, pwbCancelAll}, typed);
    if (button == pwbOk && !typed.IsEmpty() && FStorePassword) FPassword = typed;
    // Needs no test of the button, since GetPassword leaves the text empty for anything but OK.
    return typed;
}

// ---- the callback ----------------------------------------------------------------------

namespace {

// Copies text into a callback text area, cut at limit characters.
void PutText(char* area, std::size_t areaSize, const AnsiString& text, std::size_t limit) {
    // One byte is held back for the terminator: with an area and a limit of 512, a text of 600
    // characters is cut to 511. The area must have at least one byte, or areaSize - 1 would wrap
    // around.
    std::size_t n = std::min({static_cast<std::size_t>(text.Length()), limit, areaSize - 1});
    std::copy_n(text.c_str(), n, area);
    area[n] = '\0';
}

AnsiString AreaText(const char* area, std::size_t areaSize) {
    // The length search stops at the end of the area, so a text that fills it without a terminator
    // is not read beyond it.
    return AnsiString(area, strnlen(area, areaSize));
}

// A name or message of a library (UTF-8) in the program's text.
AnsiString LibraryText(const char* area, std::size_t areaSize) {
    return AnsiString(Utf8ToCp1252(std::string_view(area, strnlen(area, areaSize))));
}

// A library's text without its trailing blanks and control characters.
std::string TrimmedLibraryText(const char* area, std::size_t areaSize) {
    // The loop below compares as unsigned char; with a signed char, accented letters above 127
    // would be negative and be cut off like control characters.
    std::string text = LibraryText(area, areaSize).str();
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
    return text;
}

// The name the events see: '/' shown as '\'.
AnsiString EventFileName(const char* area, std::size_t areaSize) {
    std::string name = TrimmedLibraryText(area, areaSize);
    std::replace(name.begin(), name.end(), '/', '\\');
    return AnsiString(name);
}

// Takes the low byte as a number from -128 to 127: 0xFF gives -1, and 0x1F6 gives -10.
int LowByteSigned(std::int32_t code) { return static_cast<signed char>(code & 0xFF); }

}  // namespace

// The entry both libraries call. It finds the component through Caller, lets HandleCallback do the
// work and returns true when the operation is to stop. Without a component there is nobody to
// answer, so it asks to stop. A handler stops the operation by setting the component's cancel
// state, which is returned at the end.
bool TZipArchiver::ZCallback(zipabi::ZCallBackStruct* Rec) {
    auto* self = static_cast<TZipArchiver*>(Rec ? Rec->Caller : nullptr);
    if (!self) return true;
    // Nothing may be thrown through the library: a failing event handler stops the
    // operation and its failure is reported.
    AnsiString failure;
    // A flag of its own is needed because the text may be empty: an exception of unknown type
    // brings none.
    bool failed = false;
    try {
        self->HandleCallback(*Rec);
        zip::detail::KeepWindowsResponsive();
    } catch (const Exception& e) {
        failed = true;
        failure = e.Message;
    } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // Set before the report, so the operation stops even if reporting fails.
        self->FCancel = true;
        try {
            // This calls OnMessage again, perhaps the very handler that has just failed, hence the
            // second try block. The error code is stored before the handler runs and so survives
            // another exception.
            self->ShowZipMessage(Rec->IsOperationZip ? 10101 : 10501, failure);
        } catch (...) {
        }
    }
    return self->FCancel;
}

void TZipArchiver::FireProgress(ProgressType Type, const AnsiString& Name, std::int64_t Size) {
    if (OnProgress) OnProgress(this, Type, Name, Size);
}

void TZipArchiver::HandleCallback(zipabi::ZCallBackStruct& Rec) {
    using namespace zipabi;
    // Taken first, because several cases below write their answer over Rec.Text.
    AnsiString fileName = EventFileName(Rec.Text, sizeof Rec.Text);
    // The request passes two switches: this one only reports progress, the next one stores results
    // and writes answers into Rec. The progress codes fall to the default branch there.
    switch (Rec.ActionCode) {
        case kActionNewFile: FireProgress(NewFile, fileName, Rec.Arg2); break;
        case kActionBytesDone: FireProgress(ProgressUpdate, AnsiString(), Rec.Arg2); break;
        case kActionEndOfOperation: FireProgress(EndOfBatch, AnsiString(), 0); break;
        case kActionTotalFiles: FireProgress(TotalFiles2Process, AnsiString(), Rec.Arg2); break;
        case kActionTotalBytes: FireProgress(TotalSize2Process, AnsiString(), Rec.Arg2); break;
        default: break;
    }
    switch (Rec.ActionCode) {
        case kActionMessage: {
            // Paths in a message keep the system's spelling.
            const AnsiString message(TrimmedLibraryText(Rec.Text, sizeof Rec.Text));
            // FErrCode gets the signed low byte and FFullErrCode the whole number, which is also
            // what the event receives. An Arg1 of 502 is stored as -10 and 502.
            FErrCode = LowByteSigned(Rec.Arg1);
            FFullErrCode = Rec.Arg1;
            FMessage = message;
            if (OnMessage) OnMessage(this, Rec.Arg1, message);
            break;
        }
        case kActionNewName:
            if (OnSetNewName) {
                // The handler gets the name untrimmed and with its slashes as they are, since its
                // version goes back to the library.
                AnsiString name = LibraryText(Rec.Text, sizeof Rec.Text);
                bool changed = false;
                OnSetNewName(this, name, changed);
                // The name is converted back only if the handler changed it. An unchanged name
                // keeps its original bytes, including characters that the program's code page
                // cannot hold.
                if (changed) PutText(Rec.Text, sizeof Rec.Text, AnsiString(Cp1252ToUtf8(name.str())), 512);
                Rec.Arg1 = changed ? 1 : 0;
            }
            break;
        case kActionPassword: AnswerPassword(Rec); break;
        case kActionCrcError:
            if (OnCRC32Error) {
                bool doExtract = true;
                // Arg1 and Arg2 bring the two checksums, and Arg1 also carries the answer back, so
                // it may be overwritten only after the event: 1 to extract, 0 not to, and 2 when
                // no handler decided.
                OnCRC32Error(this, fileName, static_cast<unsigned>(Rec.Arg1), static_cast<unsigned>(Rec.Arg2),
                             doExtract);
                Rec.Arg1 = doExtract ? 1 : 0;
            } else {
                Rec.Arg1 = 2;
            }
            break;
        case kActionFileExists:
            if (OnExtractOverwrite) {
                bool doOverwrite = Rec.Arg2 != 0;
                // Arg1 holds two values: bit 16 is a flag and the low 16 bits are a number, so
                // 0x10005 arrives as true and 5. Arg2 brings the library's own choice, which
                // stands when there is no handler.
                OnExtractOverwrite(this, fileName, (Rec.Arg1 >> 16) & 1, doOverwrite, Rec.Arg1 & 0xFFFF);
                Rec.Arg2 = doOverwrite ? 1 : 0;
            }
            break;
        case kActionSkipped:
            // A skip without an error code leaves the earlier error in place.
            if (Rec.Arg1 != 0) {
                FErrCode = LowByteSigned(Rec.Arg1);
                FFullErrCode = Rec.Arg1;
            }
            // The low byte of Arg2 counts from 1 and the enumeration from 0, so 1 is passed on as
            // the value 0.
            if (OnExtractSkipped)
                OnExtractSkipped(this, fileName, static_cast<UnZipSkipTypes>((Rec.Arg2 & 0xFF) - 1), Rec.Arg1);
            break;
        case kActionFileComment: {
            // The old comment is read from Rec.Comment, but the answer goes into Rec.Text, over
            // the file name. If nothing changed, Text becomes empty and Arg1 is 0, while Arg2
            // still gives the length of the comment, at most 511.
            AnsiString comment = AreaText(Rec.Comment, sizeof Rec.Comment);
            bool changed = false;
            if (OnFileComment) OnFileComment(this, fileName, comment, changed);
            PutText(Rec.Text, sizeof Rec.Text, changed ? comment : AnsiString(), 511);
            Rec.Arg1 = changed ? 1 : 0;
            Rec.Arg2 = std::min(comment.Length(), 511);
            break;
        }
        case kActionStreamMemory:
            try {
                // The memory stays with FZipStream. Its address is read after the resize, because
                // growing may move the block, and an address given out earlier may then no longer
                // hold.
                FZipStream->SetSize(Rec.Arg2);
                Rec.StreamMemory = FZipStream->Memory();
            } catch (const std::exception&) {
                // A failed resize is answered in the record with Arg1 = 1 and a null pointer. If
                // the exception went on to ZCallback, it would be reported there as a failed
                // handler.
                Rec.Arg1 = 1;
                Rec.Arg2 = 0;
                Rec.StreamMemory = nullptr;
            }
            break;
        default: break;
    }
}

void TZipArchiver::AnswerPassword(zipabi::ZCallBackStruct& Rec) {
    // On entry bit 0 of Arg1 tells a password for adding from one for extracting, and Arg2 is the
    // repeat count. On return Arg1 says whether Text holds a password, and Arg2 is the new repeat
    // count.
    AnsiString password;
    // A negative count is taken as 0, since the conversion to unsigned would otherwise make it
    // huge.
    unsigned repeat = static_cast<unsigned>(std::max<std::int64_t>(Rec.Arg2, 0));
    TPasswordButton button = pwbOk;
    // Keeps the two dialog methods from storing the typed password in FPassword during this
    // request.
    FStorePassword = false;
    FPwdDlgResult = 0;  // an answer of an earlier request must not act again
    if (OnPasswordError) {
        AnsiString forFile = EventFileName(Rec.Text, sizeof Rec.Text);
        // The handler can change the password, the repeat count and the button. A password set
        // together with a button other than OK is dropped, and the button is translated into the
        // dialog's results, so both ways share the code at the end.
        OnPasswordError(this, Rec.IsOperationZip != 0, password, forFile, repeat, button);
        if (button != pwbOk) password = AnsiString();
        if (button == pwbCancelAll) FPwdDlgResult = kModalNoToAll;
        if (button == pwbAbort) FPwdDlgResult = kModalAbort;
    } else {
        password = (Rec.Arg1 & 1) ? GetAddPassword() : GetExtrPassword();
    }
    if (!password.IsEmpty()) {
        // The password goes out in the program's text as it is, without the UTF-8 conversion that
        // a new name gets.
        PutText(Rec.Text, sizeof Rec.Text, password, sizeof Rec.Text);
        Rec.Arg1 = 1;
    } else {
        Rec.Arg1 = 0;
        // Without a password no further tries are granted, whatever the handler put into repeat.
        repeat = 0;
    }
    Rec.Arg2 = std::min(repeat, 15u);
    if (FPwdDlgResult == kModalNoToAll) {
        // Cancel all is told to the library by clearing the action code; the operation itself is
        // not cancelled, as it is for abort below.
        Rec.ActionCode = 0;
    } else if (FPwdDlgResult == kModalAbort) {
        SetCancel(true);
        FStorePassword = true;
    }
}
