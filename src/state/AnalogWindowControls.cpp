#include "state/AnalogWindowControls.h"

TForm8Controls* Form8Controls = nullptr;
TForm10Controls* Form10Controls = nullptr;
TForm6Controls* Form6Controls = nullptr;
TForm11Controls* Form11Controls = nullptr;
