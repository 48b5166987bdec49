#include "state/MainWindowControls.h"

TForm1Controls* Form1Controls = nullptr;
