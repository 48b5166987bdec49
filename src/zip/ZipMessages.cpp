#include "zip/ZipMessages.h"

#include <map>

namespace zip::detail {

const char* const kMissingStringText =
    "ArcMsgxx.res is probably not linked to the executable\nMissing String ID is: ";

namespace {

const std::map<int, const char*>& Texts() {
    static const std::map<int, const char*> texts = {
        // general
        {10101, "Exception while adding or deleting: "},
        {10102, "No archive file name given, or the archive does not exist"},
        {10103, "Not enough memory"},
        {10104, "The two passwords differ; no password is used"},
        {10105, "Copying: "},
        // passwords
        {10150, "A password is needed to add files, but no dialog may be shown"},
        {10151, "A password is needed to extract files, but no dialog may be shown"},
        {10152, "&OK"},
        {10153, "&Cancel"},
        {10154, "Password"},
        {10155, "Enter the password:"},
        {10156, "Enter the password again to confirm it:"},
        {10157, "Cancel &all"},
        {10158, "&Abort"},
        // listing
        {10201, "The central directory of the archive cannot be read"},
        {10202, "Error while reading the archive directory"},
        {10203, "The archive has data in front of it (for example a self-extracting program)"},
        {10204, "The archive size does not match its end record"},
        {10205, "The archive uses 64-bit extensions for an entry or a place beyond 4 GiB, which cannot be read here"},
        // adding
        {10301, "Nothing to add"},
        {10302, "Encryption asked for, but no password given and no dialog may be shown"},
        {10303, "Disk spanning cannot be combined with freshen or update"},
        {10304, "The self-extracting program could not be made (error %d)"},
        {10305, "Disk spanning is not available: archives are written as one file"},
        {10306, "The input stream is the component's own stream"},
        {10307, "A stream's file name may not contain wildcards"},
        // deleting
        {10401, "Nothing to delete"},
        {10402, "Entries cannot be deleted from a spanned archive"},
        // extracting
        {10501, "Exception while extracting: "},
        {10502, "No password and no password handler: encrypted files will be skipped"},
        {10503, "The archive is one part of a spanned set, which cannot be extracted here"},
        // pack library
        {10601, "Pack library loaded from"},
        {10602, "The pack library has no PackDllExec entry"},
        {10603, "The pack library has no GetPackDllVersion entry"},
        {10604, "The pack library could not be loaded"},
        {10605, "The pack library is too old:"},
        {10606, "No usable pack library"},
        // unpack library
        {10701, "Unpack library loaded from"},
        {10702, "The unpack library has no UnpackDllExec entry"},
        {10703, "The unpack library has no GetUnpackDllVersion entry"},
        {10704, "The unpack library could not be loaded"},
        {10705, "The unpack library is too old:"},
        {10706, "No usable unpack library"},
        // archive records
        {11004, "No disk in drive %s"},
        {11008, "Seek error in the archive"},
        {11010, "The archive comment could not be written"},
        {11011, "The end of the central directory was not found: not a zip archive"},
        {11013, "The central directory of the archive is incomplete"},
        {11015, "Bad central directory header signature"},
        {11017, "An entry name runs past the end of the central directory"},
        {11022, "A file comment runs past the end of the central directory"},
        {11030, "The end of the central directory could not be written"},
        {11037, "The central directory starts on another disk of a spanned set"},
        {11041, "An archive spanned over disks cannot be a self-extracting program (.EXE)"},
    };
    return texts;
}

}  // namespace

AnsiString ZipText(int id) { return LoadZipStr(id, AnsiString(kMissingStringText) + AnsiString(id)); }

}  // namespace zip::detail

AnsiString LoadZipStr(int Id, const AnsiString& Default) {
    const auto& texts = zip::detail::Texts();
    auto it = texts.find(Id);
    if (it == texts.end() || !*it->second) return Default;
    return it->second;
}
