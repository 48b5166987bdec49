#pragma once
// Saving and loading the analog settings file "vandor_zovi.ana" in the program's
// folder from and into the four calibration windows (TForm8, TForm10: conversion
// values and switch points; TForm6, TForm11: left scales and lambda scales).
#include "files/AnalogSettingsRecord.h"

// Writes the whole file from what all four windows hold now (each window's "Save
// settings" button). The file is replaced only when the new one is complete; a
// failure is reported ("Cannot save .ana file") and leaves the old file whole.
void save_ana_file();
// Fills all four windows' controls when they are built (TForm11's creation): with
// the settings read at start-up (files::ReadAnalogSettingsAtStart), which it then
// lets go, or else from the file. A file that is missing, not 1,020 bytes long or
// holds a damaged field is reported ("Cannot read .ana file", with the file and the
// fault), and the windows get the settings the program is shipped with, so that a
// test runs (the windows' design values leave the lambda scale's positions empty).
void load_ana_file();

namespace files {

// Reads the file at start-up, reporting a file it cannot read as load_ana_file does,
// and holds the settings (the shipped ones after such a report) until the four
// windows are built.
void ReadAnalogSettingsAtStart();

// The analog settings the program is shipped with (share/defaults/vandor_zovi.ana):
// lambda sensors on channels 1 and 6, 0 - 5 V inputs on the others, and the live
// screens' lambda scales.
TAnalogSettings ShippedAnalogSettings();

}  // namespace files
