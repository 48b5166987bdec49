/*
 * Collects file lines in a record's own arrays, then Seal stores their addresses and counts in
 * params, which the library reads; the texts are kept in the record, so the pointers last as long
 * as it does.
 */
#include "zip/ZipRecords.h"

namespace zip::detail {

void PackRecord::AddSpec(const AnsiString& line, bool interpretPrefixes, const AnsiString& rootDir,
                         const std::function<std::string(const AnsiString&)>& systemName) {
    zipabi::ZipFileSpecEntry e{};
    std::string spec = line.str();
    // These defaults are copied now, so the switches in params must be set before lines are added.
    e.Recurse = params.Recurse;
    e.Encrypt = params.Encrypt;
    e.Password = params.Password;
    if (interpretPrefixes) {
        if (!spec.empty() && (spec[0] == '>' || spec[0] == '|')) {
            e.Recurse = spec[0] == '>' ? 1 : 0;
            spec.erase(0, 1);
        }
        // For ">*.txt<abc" the recursion mark is already gone, leaving the pattern "*.txt" and the
        // password "abc"; the first '<' splits, so a password may itself contain one.
        auto lt = spec.find('<');
        if (lt != std::string::npos) {
            std::string password = spec.substr(lt + 1);
            spec.erase(lt);
            e.Password = password.empty() ? nullptr : Keep(password);
            e.Encrypt = password.empty() ? 0 : 1;
        }
        e.RootDir = rootDir.IsEmpty() ? nullptr : Keep(systemName(rootDir));
        e.FileSpec = Keep(systemName(AnsiString(spec)));
    } else {
        e.Password = nullptr;
        e.Encrypt = 0;
        e.Recurse = 0;
        e.FileSpec = Keep(spec);
    }
    specs_.push_back(e);
}

void PackRecord::Seal() {
    // Adding a spec after this could move the vector's storage and leave the pointer stale.
    params.Specs = specs_.empty() ? nullptr : specs_.data();
    params.SpecCount = static_cast<std::int32_t>(specs_.size());
    params.ExcludeSpecs = excludes_.empty() ? nullptr : excludes_.data();
    params.ExcludeCount = static_cast<std::int32_t>(excludes_.size());
    params.RecordVersion = zipabi::kRecordVersion;
}

void UnpackRecord::AddSpec(const std::string& line) {
    zipabi::UnzipFileSpecEntry e{};
    e.FileSpec = Keep(line);
    specs_.push_back(e);
}

void UnpackRecord::Seal() {
    params.Specs = specs_.empty() ? nullptr : specs_.data();
    params.SpecCount = static_cast<std::int32_t>(specs_.size());
    params.RecordVersion = zipabi::kRecordVersion;
}

}  // namespace zip::detail
