/*
 * Holds the single definition behind the header's extern pointer, initially null.
 */
#include "state/AdvancedSetupControls.h"

TForm9Controls* Form9Controls = nullptr;
