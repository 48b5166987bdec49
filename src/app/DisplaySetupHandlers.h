#pragma once
// The handlers of the live-screen set-up window (TForm13) that reach beyond the bench:
// "Save" writes the display settings file from what the window shows, "Lambda
// Table" shows the lambda table window beside it.
namespace app {

// Binds the two buttons; the set-up window and the lambda table window exist.
void BindDisplaySetupHandlers();
// The "Save" button: the window's current contents into the display settings file
// (the settings in use stay as they are until "Close").
void SaveDisplaySetup();

}  // namespace app
