/*
 * Turns a numeric message id into its English text through a table that is built once and only
 * read afterwards. ZipText hands LoadZipStr a default made from the missing-text notice and the
 * id; LoadZipStr looks the id up and returns either the table's text or that default, so an
 * unknown id is no error. Texts come back unformatted: a %s or %d in them is still there for the
 * caller to fill in. The table is the only shared state, and the first lookup builds it, so no
 * setup call is needed.
 */
#include "zip/ZipMessages.h"

#include <map>

namespace zip::detail {

// The extern declaration in the header gives this constant external linkage; without it, a const
// pointer at namespace scope would be private to this source file and uses elsewhere would not
// link. The text ends in a colon and a blank because the id is appended directly to it.
const char* const kMissingStringText =
    "ArcMsgxx.res is probably not linked to the executable\nMissing String ID is: ";

namespace {

// Keeping the map inside the function delays its construction to the first call, so a lookup made
// while static objects of other files are being constructed still finds it filled. The language
// runs that construction once even when several threads arrive together, and later reads of the
// const map need no lock.
const std::map<int, const char*>& Texts() {
    // The map sorts by id, so the groups may stand in any order here, as the 10140 to 10192 block
    // after 10209 shows. Each id must occur once: of two entries with the same id the map keeps
    // just one, without an error. Placeholders are tied to the code that raises the message: 10183
    // gets the archive name and then the entry name, 10304 an int, so a rewording must keep their
    // number, order and kind. Some texts stand under two ids (11001 and 11002, 11011 and 11036),
    // so a text does not identify its id.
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
        {10205, "The archive would need the format's 64-bit extensions (more than 65535 entries, an entry of "
                "4 GiB or more, or a size past 4 GiB), which cannot be written here"},
        {10206, "The archive is damaged, so nothing is done with it (it is left as it is): "},
        {10207, "Entries of the archive share their data (possible zip bomb), so nothing is done with it"},
        {10208, "%s is being written by another process, which did not finish in time: nothing was changed"},
        {10209, "%s cannot be locked against other writers (%s): nothing was changed"},
        // renaming and copying entries
        {10140, "The data in front of the archive could not be copied"},
        {10141, "Entries of a spanned archive cannot be renamed"},
        {10142, "Processing: "},
        {10143, " renamed to: "},
        {10180, "An archive cannot be copied into itself"},
        {10181, "Overwrite %s in %s ?"},
        {10182, "An entry could not be copied from %s to %s"},
        {10183, "%s holds no entry %s"},
        {10184, "The data in front of the destination archive could not be copied"},
        {10185, "The destination archive could not be opened"},
        {10186, "Entries cannot be copied from or into a spanned archive"},
        {10187, "An archive can hold at most 65535 entries"},
        {10188, "The name holds characters that Windows-1252 cannot show (shown as ?), so it cannot name an entry to rename: "},
        {10189, "Names of entries to rename may not contain wildcards: "},
        {10190, "%s cannot be renamed to %s: another entry of the archive has that name, or takes it"},
        {10191, "%s would name both a file and a folder of the archive, of which an extraction can make only one"},
        {10192, "%s cannot name an entry: entry names stay inside the folder they are extracted to (as an add makes them)"},
        // adding
        {10301, "Nothing to add"},
        {10302, "Encryption asked for, but no password given and no dialog may be shown"},
        {10303, "Disk spanning cannot be combined with freshen or update"},
        {10304, "The self-extracting program could not be made (error %d)"},
        {10306, "The input stream is the component's own stream"},
        {10307, "A stream's file name may not contain wildcards"},
        // deleting
        {10401, "Nothing to delete"},
        {10402, "Entries cannot be deleted from a spanned archive"},
        // extracting
        {10501, "Exception while extracting: "},
        {10502, "No password and no password handler: encrypted files will be skipped"},
        {10503, "The folder to extract into does not exist: "},
        {10504, "The size of the entry reaches 4 GiB, which is not supported: "},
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
        // self-extracting programs
        {10801, "The texts of the self-extracting program are too long (at most 255 characters each)"},
        {10802, "The extractor program (ArcSFX.bin) was not found"},
        {10803, "Only an archive named .zip can be made a self-extracting program"},
        {10901, "No self-extracting program given"},
        {10902, "Only a program named .exe can be turned back into an archive"},
        {10903, "The program holds no data in front of its archive: it is no self-extracting program"},
        // archive records and spanned sets
        {11001, "The archive could not be opened"},
        {11002, "The archive could not be opened"},
        {11003, "There is no drive %s"},
        {11004, "No disk in drive %s"},
        {11005, "The volume label could not be set: %s"},
        {11006, "No message box could be shown"},
        {11007, "Aborted by the user"},
        {11008, "Seek error in the archive"},
        {11009, "Creation of output file failed"},
        {11010, "The archive comment could not be written"},
        {11011, "The end of the central directory was not found: not a zip archive"},
        {11012, "A local header runs past the end of the archive"},
        {11013, "The central directory of the archive is incomplete"},
        {11014, "Bad local header signature, or an entry lies outside the archive"},
        {11015, "Bad central directory header signature"},
        {11016, "An entry name runs past the end of the archive"},
        {11017, "An entry name runs past the end of the central directory"},
        {11018, "An extra field runs past the end of the archive"},
        {11019, "An extra field of the central directory could not be copied"},
        {11020, "A data descriptor runs past the end of the archive"},
        {11021, "The data of an entry run past the end of the archive"},
        {11022, "A file comment runs past the end of the central directory"},
        {11023, "The archive comment could not be copied"},
        {11024, "Unexpected error"},
        {11025, "A disk or file question came up, but no dialog may be shown"},
        {11026, "An entry of the central directory has no local header"},
        {11027, "No name for a temporary file could be made"},
        {11028, "A local header could not be written"},
        {11029, "A central directory header could not be written"},
        {11030, "The end of the central directory could not be written"},
        {11031, "The first part of the spanned set does not begin with the spanning mark"},
        {11032, "This disk has not enough free space available"},
        {11033, "Please insert last disk in set"},
        {11034, "Please insert disk volume %.1d of %.1d"},
        {11035, "\nin drive: %s"},
        {11036, "The end of the central directory was not found: not a zip archive"},
        {11037, "Please give the last part of the spanned set"},
        {11038, "This is not the last part of the spanned set: part %d was given"},
        {11039, "Overwrite previous file %s"},
        {11040, "Overwrite previous disk no %d"},
        {11041, "An archive spanned over disks cannot be a self-extracting program (.EXE)"},
        {11042, "A central directory entry could not be copied"},
        {11043, "The end of the central directory could not be read"},
        {11044, "The archive comment could not be copied"},
        {11045, "The first part of a spanned set was given, not its last part"},
        {11046, "Please insert disk volume %.1d"},
        {11047, "central directory"},
        {11048, "A spanned archive can have at most 999 parts"},
        {11049, "The disk could not be formatted: %s"},
        {11050, "%s is there and was not named: the joined archive does not replace it"},
        {11101, "erase %s"},
        {11102, "Confirm"},
    };
    // Returning a reference spares a copy of the whole map on each lookup, and it stays valid
    // after the return because the map has static storage.
    return texts;
}

}  // namespace

// The default is an argument, so it is put together on each call, even when the id has a text.
// ZipText(10105) gives "Copying: ", while 10100, which is not in the table, gives the notice
// ending in "Missing String ID is: 10100".
AnsiString ZipText(int id) { return LoadZipStr(id, AnsiString(kMissingStringText) + AnsiString(id)); }

}  // namespace zip::detail

// Default comes back as it was given, without the id added; a caller that wants the id shown must
// put it in beforehand, as ZipText does.
AnsiString LoadZipStr(int Id, const AnsiString& Default) {
    const auto& texts = zip::detail::Texts();
    // An unknown id leaves the table as it is; operator[] would insert an entry for it and does
    // not compile on a const map.
    auto it = texts.find(Id);
    // The end test must come first, since the end iterator has no entry to read. The second test
    // looks at the text's first character, so an entry holding "" counts as missing; it also means
    // that a table entry must point to a string and may not be null.
    if (it == texts.end() || !*it->second) return Default;
    // Blanks at either end are part of the text, as in " renamed to: ", and keep it apart from
    // whatever is joined to it.
    return it->second;
}
