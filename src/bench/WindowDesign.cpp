#include "bench/WindowDesign.h"

#include "platform/framework/Image.h"

namespace bench {

void ApplyWindowDesign(TCustomForm& form, const WindowDesign& design) {
    form.SetName(design.name);
    form.SetCaption(design.caption);
    form.SetBorderStyle(design.border);
    if (design.border == bsDialog || design.border == bsSingle) form.SetBorderIcons({biSystemMenu});
    form.SetPosition(design.position);
    form.SetClientWidth(design.clientWidth);
    form.SetClientHeight(design.clientHeight);
}

void ApplyLiveScreenDesign(TCustomForm& form, const char* name) {
    ApplyWindowDesign(form, WindowDesign{name, "", bsNone, 1024, 768, poScreenCenter});
    form.SetColor(clBlack);
    form.SetFormStyle(fsStayOnTop);
}

TImage* PlaceHiddenImage(TCustomForm* screen, const char* name, int left, int top, int width, int height) {
    auto* image = PlaceOnScreen<TImage>(screen, name, left, top, width, height);
    image->SetVisible(false);
    return image;
}

}  // namespace bench
