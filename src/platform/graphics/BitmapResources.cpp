// TBitmap: pictures from a module's bitmap resources.
#include "platform/graphics/Bitmap.h"

// The stream lives only for this call, so the picture must be read in full before returning, as
// below.
void TBitmap::LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName) {
    TResourceStream stream(Instance, ResName, RT_BITMAP);
    LoadFromStream(&stream);
}

void TBitmap::LoadFromResourceID(HINSTANCE Instance, int ResID) {
    TResourceStream stream(Instance, ResID, RT_BITMAP);
    LoadFromStream(&stream);
}
