#pragma once
// Saving and loading the analog settings file "vandor_zovi.ana" in the program's
// folder from and into the four calibration windows (TForm8, TForm10: conversion
// values and switch points; TForm6, TForm11: left scales and lambda scales).
#include "files/AnalogSettingsRecord.h"

// Writes the whole file from what all four windows hold now (each window's "Save
// settings" button). The file is replaced only when the new one is complete; a
// failure is reported ("Cannot save .ana file") and leaves the old file whole.
void save_ana_file();
// Fills all four windows' controls from the file, once at start-up. A file that is
// missing, not 1,020 bytes long or holds a damaged field is reported ("Cannot read
// .ana file", with the file and the fault) and every control keeps what it held.
void load_ana_file();
