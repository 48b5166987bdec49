/*
 * Builds a fixed-size, screen-centred, empty window of 1024 by 768, setting its properties between
 * BeginLoading and EndLoading.
 */
#include "app/StartWindow.h"

// The constructor does not set this pointer; it stays null until other code assigns it.
TStartWindow* StartWindow = nullptr;

TStartWindow::TStartWindow(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    SetName("StartWindow");
    SetCaption("Chassis dynamometer - operator's program");
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu, biMinimize});
    SetPosition(poScreenCenter);
    SetClientWidth(1024);
    SetClientHeight(768);
    EndLoading();
}
