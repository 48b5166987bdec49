/*
 * Holds the properties of a text label and reports changes to them. Each setter stores its value
 * and then goes through Changed, which calls OnChange if a handler is set. Read and Apply move
 * most of the state as one record, without any notification.
 */
#include "zel/TextLabel.h"

TCustomTextLabel::TCustomTextLabel() : font_(std::make_unique<TFont>()) {}
TCustomTextLabel::~TCustomTextLabel() = default;

void TCustomTextLabel::Changed() {
    if (OnChange) OnChange(this);
}

// The comma operator stores the value before notifying, so the handler sees the new one. Setting
// an equal value notifies as well.
void TCustomTextLabel::SetTxtLblPosX(double value) { posX_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblPosY(double value) { posY_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblLayer(int value) {
    // Both the assignment and the notification depend on the test; a layer outside 1 to 16 is
    // ignored silently.
    if (value >= 1 && value <= 16) layer_ = value, Changed();
}
void TCustomTextLabel::SetTxtLblShadowDx(int value) { shadowDx_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblShadowDy(int value) { shadowDy_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblColorShadow(TColor value) { colorShadow_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblAlignment(TAlignment value) { alignment_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblVertAlignment(TVerticalAlignment value) { verticalAlignment_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblScreenPos(TTxtLblAttachMode value) { attachToData_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblColorBkg(TColor value) { colorBkg_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblColorBrd(TColor value) { colorBorder_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblTranspar(bool value) { transparent_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblFont(TFont* value) {
    // The contents are copied into the label's own font, so the caller keeps its object. Null
    // leaves the font as it is but still notifies.
    if (value) font_->Assign(value);
    Changed();
}
void TCustomTextLabel::SetTxtLblCaption(const AnsiString& value) { caption_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblMode(TTxtLblMode value) { mode_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblVisible(bool value) { visible_ = value, Changed(); }

TCustomTextLabel::Fields TCustomTextLabel::Read() const {
    // The values are matched by position, so their order must follow the declaration of Fields.
    // The font, the mode and the attach mode are not included.
    return {posX_,    posY_,     layer_,       shadowDx_,   shadowDy_, colorShadow_, alignment_,
            verticalAlignment_, colorBkg_, colorBorder_, transparent_, caption_, visible_};
}

// Assigns the members directly, bypassing the setters: OnChange is not called and the layer is
// taken without a range test.
void TCustomTextLabel::Apply(const Fields& f) {
    posX_ = f.posX;
    posY_ = f.posY;
    layer_ = f.layer;
    shadowDx_ = f.shadowDx;
    shadowDy_ = f.shadowDy;
    colorShadow_ = f.colorShadow;
    alignment_ = f.alignment;
    verticalAlignment_ = f.verticalAlignment;
    colorBkg_ = f.colorBkg;
    colorBorder_ = f.colorBorder;
    transparent_ = f.transparent;
    caption_ = f.caption;
    visible_ = f.visible;
}
