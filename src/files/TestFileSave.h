#pragma once
// Saving the test of slot 0 (red) as a test file, from the main window's "Save
// Session 1" and "Save Test Session 1" buttons and its F5 key.
//
// save_testfile releases the brake when the eddy brake is enabled, takes the
// weather from the weather boxes, asks for a file name, and packs the record - a
// roller test (.z8p) or, with "Eddy Test File" checked, a brake-controlled test
// (.z8e) - into a zip archive of that name with the layout's extension. The box
// follows the test slot 0 took last (a test recorded or a file loaded); where the
// operator ticked the other kind since, the save names the test it writes and asks
// first (No, the default, writes nothing). The test
// stays in memory whatever happens; a save that fails says so in a "File error" box
// and, when the archive step failed, names where the record's scratch copy was kept.
// Afterwards the file and folder lists are read again.
//
// Both work on the main window's controls through Form1Controls.

// The operator's texts of slot 0 - remark lines, make, model, owner and the engine
// texts - from the main window's boxes into slot 0 of slot_texts. Each box gives as
// many bytes as its file field takes (66 of a remark line, 20 of make and model, 22
// of the owner, the whole field of an engine text), and the slot holds it whole.
void copy_header_texts();

void save_testfile();

// The Remarks page's line under its save button: the test a save writes, as "Eddy
// Test File" chooses it ("Saves the brake test (.z8e)").
void ShowSavedTestKind();
