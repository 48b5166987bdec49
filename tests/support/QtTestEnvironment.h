#pragma once
// Prepares the process for headless window tests: the offscreen platform with a
// 1280 x 1024 screen at 96 dpi, no high-dpi scaling, and a private runtime folder.
// Must run before the QApplication is constructed.
void PrepareHeadlessQtEnvironment();
