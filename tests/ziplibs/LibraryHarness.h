/*
 * Two builder classes each own a plain C parameter record and the strings and arrays it points
 * into, and their Run hands that record to a function pointer looked up once per process. The
 * library calls back through a static function, which finds its Recorder in the record's Caller
 * field, stores the report and then lets the test answer. A request holds only a pointer to its
 * Recorder, so the Recorder must outlive every Run. Tests adjust the public record p between
 * construction and Run, and the fixture supplies the paths and one shared Recorder.
 */
#pragma once
// Loads the two built zip libraries from the test program's directory, fills their
// parameter records and records what they report through the callback.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ziplibs/ZipAbi.h"
#include "ziplibs/ZipTestSupport.h"

namespace ziptest {

class LoadedLibraries {
public:
    // The libraries are loaded on the first call. If the constructor throws, the static stays
    // uninitialised and the next call tries again.
    static LoadedLibraries& Get() {
        static LoadedLibraries libs;
        return libs;
    }
    zipabi::PackDllExecFunc pack = nullptr;
    zipabi::UnpackDllExecFunc unpack = nullptr;
    zipabi::DllVersionFunc packVersion = nullptr, unpackVersion = nullptr;

private:
    LoadedLibraries() {
        std::string dir = ProgramDirectory() + "/";
        // RTLD_NOW resolves undefined functions at load time, so a missing one fails here and not
        // in the middle of a test.
        packHandle_ = dlopen((dir + zipabi::kPackLibraryFile).c_str(), RTLD_NOW);
        unpackHandle_ = dlopen((dir + zipabi::kUnpackLibraryFile).c_str(), RTLD_NOW);
        if (!packHandle_ || !unpackHandle_) throw std::runtime_error(dlerror());
        pack = reinterpret_cast<zipabi::PackDllExecFunc>(dlsym(packHandle_, zipabi::kPackExecEntry));
        unpack = reinterpret_cast<zipabi::UnpackDllExecFunc>(dlsym(unpackHandle_, zipabi::kUnpackExecEntry));
        packVersion = reinterpret_cast<zipabi::DllVersionFunc>(dlsym(packHandle_, zipabi::kPackVersionEntry));
        unpackVersion = reinterpret_cast<zipabi::DllVersionFunc>(dlsym(unpackHandle_, zipabi::kUnpackVersionEntry));
    }
    // No dlclose is made on either handle, which keeps the function pointers above valid until the
    // process ends.
    void* packHandle_ = nullptr;
    void* unpackHandle_ = nullptr;
};

// Records every callback; `answer` may write answers into the record.
struct Recorder {
    struct Report {
        int action;
        int arg1;
        std::int64_t arg2;
        std::string text;
    };
    std::vector<Report> reports;
    std::function<bool(zipabi::ZCallBackStruct&)> answer;  // returns true to stop

    // It is static because the record takes a plain function pointer. The report is stored before
    // answer runs, so reports keep what the library sent even when answer overwrites Arg1, Arg2 or
    // Text. With no answer set it returns false and the operation goes on.
    static bool Callback(zipabi::ZCallBackStruct* r) {
        auto* self = static_cast<Recorder*>(r->Caller);
        self->reports.push_back({r->ActionCode, r->Arg1, r->Arg2, r->Text});
        return self->answer ? self->answer(*r) : false;
    }
    std::vector<Report> Of(int action) const {
        std::vector<Report> out;
        for (const Report& r : reports)
            if (r.action == action) out.push_back(r);
        return out;
    }
    // The low byte of arg1 is the error class and the bits above it carry a system error number,
    // so they are masked off: 0x1C05 matches class 5.
    bool HasMessageClass(int errorClass) const {
        for (const Report& r : Of(zipabi::kActionMessage))
            if ((r.arg1 & 0xFF) == errorClass) return true;
        return false;
    }
    std::string Messages() const {
        std::string all;
        for (const Report& r : Of(zipabi::kActionMessage)) all += r.text + "\n";
        return all;
    }
};

// Don't copy a request: the copied p would still point at the strings of the original.
class PackRequest {
public:
    PackRequest(const std::string& archive, Recorder& recorder) {
        p.Caller = &recorder;
        p.Callback = &Recorder::Callback;
        p.Version = zipabi::kLibraryVersion;
        p.Level = 9;
        p.JunkDirNames = 1;
        p.NoDirEntries = 1;
        p.Grow = 1;
        p.Quiet = 1;
        p.RecordVersion = zipabi::kRecordVersion;
        p.ArchivePath = Keep(archive);
    }
    // An empty root or password becomes a null pointer. Encrypt is set independently, so an entry
    // may ask for encryption without a password of its own.
    PackRequest& Spec(const std::string& spec, bool recurse = false, const std::string& root = "",
                      const std::string& password = "", bool encrypt = false) {
        zipabi::ZipFileSpecEntry e{};
        e.FileSpec = Keep(spec);
        e.Recurse = recurse ? 1 : 0;
        e.RootDir = root.empty() ? nullptr : Keep(root);
        e.Password = password.empty() ? nullptr : Keep(password);
        e.Encrypt = encrypt ? 1 : 0;
        specs_.push_back(e);
        return *this;
    }
    PackRequest& Exclude(const std::string& spec) {
        excludes_.push_back(Keep(spec));
        return *this;
    }
    // The pointer stays valid as more texts are added, because a deque doesn't move its elements
    // on emplace_back. In a vector, growth would move short strings and leave earlier pointers
    // dangling.
    const char* Keep(const std::string& s) { return texts_.emplace_back(s).c_str(); }
    // Array pointers are taken only here, since each push_back may reallocate the vectors. Values
    // a test puts into p.Specs or p.ExcludeSpecs itself are overwritten.
    int Run() {
        p.Specs = specs_.empty() ? nullptr : specs_.data();
        p.SpecCount = static_cast<int>(specs_.size());
        p.ExcludeSpecs = excludes_.empty() ? nullptr : excludes_.data();
        p.ExcludeCount = static_cast<int>(excludes_.size());
        return LoadedLibraries::Get().pack(&p);
    }
    // The library gets the address of this record, so a test can read results back from it, such
    // as OutStreamSize after packing to memory.
    zipabi::ZipParams p{};

private:
    std::deque<std::string> texts_;
    std::vector<zipabi::ZipFileSpecEntry> specs_;
    std::vector<const char*> excludes_;
};

class UnpackRequest {
public:
    // An empty archive or baseDir is passed as a pointer to an empty string, not as null; a test
    // that needs null sets the field afterwards.
    UnpackRequest(const std::string& archive, const std::string& baseDir, Recorder& recorder) {
        p.Caller = &recorder;
        p.Callback = &Recorder::Callback;
        p.Version = zipabi::kLibraryVersion;
        p.Password = "";
        p.Quiet = 1;
        // Allows one password request; a test that answers wrongly first and correctly second
        // raises it to 2.
        p.PasswordReqCount = 1;
        p.RecordVersion = zipabi::kRecordVersion;
        p.ArchivePath = Keep(archive);
        p.BaseDir = Keep(baseDir);
    }
    UnpackRequest& Spec(const std::string& spec) {
        zipabi::UnzipFileSpecEntry e{};
        e.FileSpec = Keep(spec);
        specs_.push_back(e);
        return *this;
    }
    const char* Keep(const std::string& s) { return texts_.emplace_back(s).c_str(); }
    // Without any Spec call the list is null with count 0, which the tests use to extract the
    // whole archive.
    int Run() {
        p.Specs = specs_.empty() ? nullptr : specs_.data();
        p.SpecCount = static_cast<int>(specs_.size());
        return LoadedLibraries::Get().unpack(&p);
    }
    zipabi::UnzipParams p{};

private:
    std::deque<std::string> texts_;
    std::vector<zipabi::UnzipFileSpecEntry> specs_;
};

// A test of the libraries in a scratch folder: the archive's path, a folder of files
// to pack and an empty one to extract into.
class LibraryTest : public ::testing::Test {
protected:
    // Must stay the first member: the paths below are built from it in declaration order.
    ScratchDir scratch;
    Recorder recorder;
    std::string archive = scratch / "test.z8p";
    std::string in = scratch / "in";
    std::string out = scratch / "out";
    // Only out is created, as extraction refuses a base folder that doesn't exist. A derived
    // fixture that overrides SetUp has to call this one.
    void SetUp() override { fs::create_directories(out); }
};

}  // namespace ziptest
