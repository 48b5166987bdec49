#pragma once
// Loading the test file chosen in the main window's file list into a slot, and the
// list's preview of a chosen file.
//
// load_testfile (the load buttons: slot 0 red, 1 blue, 2 green, 3 lilla) reads the
// file's layout from its name, takes the record out of the archive, checks that it
// is whole, and only then replaces the slot's test with it (DecodeIntoSlot: nothing
// of the slot's previous test stays) and fills the slot's boxes:
// - every slot: the header boxes (make, model, owner, remark lines);
// - slots 1..3: their weather boxes, whatever the layout;
// - slot 0 with .z8p or .z8e: also the engine boxes, the weather boxes, the
//   correction standard (header word 5, when it names one of corrchoice's items), the
//   correction factor ("%.3f") and the rpm ratios: .z8p header values 0..3 into
//   rpm100kmtedit .. rpm100kmtedit4, .z8e brake header value 0 x 100 into
//   rpm100kmtedit ("%.0f").
// A name without a test-file extension, an archive that cannot be read and a record
// that is not whole give a "File error" box ("File is not 8/6.xx format (*.z8/6p)",
// "Cannot read zipfile: <why>") and leave the slot and every box as they were.
// loaded_file_format holds the layout of the name looked at last (0: none).
//
// preview_testfile (the file list's change, TForm1::filelistchange) shows the chosen
// file's first remark line in readfilememo and the file's date and time stamp in
// readfiledate ("month/day/year") and readfiletime ("hours:minutes:seconds", seconds
// in steps of two); a name without a test-file extension shows "File is not 8/6.xx
// format (*.z8/6p)" in the memo. A file whose record cannot be read gives the "File
// error" box and leaves the memo and the date and time empty, as does a list where
// no file is chosen.
//
// Both work on the main window's controls through Form1Controls.
#include <cstdint>

#include "platform/runtime/AnsiString.h"

// Raises ERangeError for a slot outside 0..3.
void load_testfile(int slot);

void preview_testfile();

namespace files {

// The preview's texts of a DOS time and date stamp: "13:7:58", "3/5/2008".
AnsiString DosTimeText(std::uint16_t dosTime);
AnsiString DosDateText(std::uint16_t dosDate);

}  // namespace files
