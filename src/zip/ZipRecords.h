#pragma once
// The parameter records the component hands to the libraries, with the texts and
// arrays they point to. A record lives for one operation; its texts live as long.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/AnsiString.h"
#include "ziplibs/ArchiveReader.h"
#include "ziplibs/ZipAbi.h"

namespace zip::detail {

// Keeps NUL-terminated copies of texts alive for a record's pointers.
class TextStore {
public:
    const char* Keep(const std::string& text) { return texts_.emplace_back(text).c_str(); }
    const char* Keep(const AnsiString& text) { return Keep(text.str()); }
    const char* KeepOrNull(const AnsiString& text) { return text.IsEmpty() ? nullptr : Keep(text); }

private:
    std::deque<std::string> texts_;
};

class PackRecord : public TextStore {
public:
    PackRecord() { params.RecordVersion = zipabi::kRecordVersion; }
    PackRecord(const PackRecord&) = delete;
    PackRecord& operator=(const PackRecord&) = delete;

    // One line of FSpecArgs. With prefixes, a leading '>' asks for recursion and '|'
    // for none (the character is dropped), and "<password" after the file pattern
    // gives the file its own password ("<" alone: no password and no encryption).
    // A delete passes its lines bare. systemName gives a line as the file system
    // names it (null: the line is taken as it is, already in the libraries' UTF-8).
    void AddSpec(const AnsiString& line, bool interpretPrefixes, const AnsiString& rootDir,
                 const std::function<std::string(const AnsiString&)>& systemName);
    void AddExclude(const std::string& spec) { excludes_.push_back(Keep(spec)); }
    // Points the record at the arrays; call once all specs are in.
    void Seal();
    const zipabi::ZipFileSpecEntry& Spec(int i) const { return specs_.at(i); }

    zipabi::ZipParams params{};

private:
    std::vector<zipabi::ZipFileSpecEntry> specs_;
    std::vector<const char*> excludes_;
};

class UnpackRecord : public TextStore {
public:
    UnpackRecord() { params.RecordVersion = zipabi::kRecordVersion; }
    UnpackRecord(const UnpackRecord&) = delete;
    UnpackRecord& operator=(const UnpackRecord&) = delete;

    // One entry name or pattern, in the libraries' UTF-8.
    void AddSpec(const std::string& line);
    void Seal();
    const zipabi::UnzipFileSpecEntry& Spec(int i) const { return specs_.at(i); }

    zipabi::UnzipParams params{};

private:
    std::vector<zipabi::UnzipFileSpecEntry> specs_;
};

// A small archive as the listing read it whole, with the name the system knows it by
// and the file's identity then: an extraction from the same file, found unchanged,
// hands these bytes to the unpack library (InArchive) instead of its reading them
// again.
struct ListedArchive {
    std::string path;
    ziplib::FileIdentity identity;
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
};

}  // namespace zip::detail
