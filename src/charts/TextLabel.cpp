/*
 * Stores the values of a text label and tells a listener about it: a setter puts the value into
 * the field record or the member beside it, then calls Changed, which passes the label to OnChange
 * if a handler is set. The store comes first, so a handler that reads the label back sees the new
 * value.
 */
#include "charts/TextLabel.h"

TCustomTextLabel::TCustomTextLabel() : font_(std::make_unique<TFont>()) {}
TCustomTextLabel::~TCustomTextLabel() = default;

void TCustomTextLabel::Changed() {
    if (OnChange) OnChange(this);
}

void TCustomTextLabel::SetTxtLblPosX(double value) { f_.posX = value, Changed(); }
void TCustomTextLabel::SetTxtLblPosY(double value) { f_.posY = value, Changed(); }
void TCustomTextLabel::SetTxtLblLayer(int value) {
    // The comma joins store and notice into one statement, so both stay under the range test.
    if (value >= 1 && value <= 16) f_.layer = value, Changed();
}
void TCustomTextLabel::SetTxtLblShadowDx(int value) { f_.shadowDx = value, Changed(); }
void TCustomTextLabel::SetTxtLblShadowDy(int value) { f_.shadowDy = value, Changed(); }
void TCustomTextLabel::SetTxtLblColorShadow(TColor value) { f_.colorShadow = value, Changed(); }
void TCustomTextLabel::SetTxtLblAlignment(TAlignment value) { f_.alignment = value, Changed(); }
void TCustomTextLabel::SetTxtLblVertAlignment(TVerticalAlignment value) { f_.verticalAlignment = value, Changed(); }
void TCustomTextLabel::SetTxtLblScreenPos(TTxtLblAttachMode value) { attachToData_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblColorBkg(TColor value) { f_.colorBkg = value, Changed(); }
void TCustomTextLabel::SetTxtLblColorBrd(TColor value) { f_.colorBorder = value, Changed(); }
void TCustomTextLabel::SetTxtLblTranspar(bool value) { f_.transparent = value, Changed(); }
void TCustomTextLabel::SetTxtLblFont(TFont* value) {
    // The given font is assigned into the label's own object, which stays in place; null leaves it
    // alone but still notifies.
    if (value) font_->Assign(value);
    Changed();
}
void TCustomTextLabel::SetTxtLblCaption(const AnsiString& value) { f_.caption = value, Changed(); }
void TCustomTextLabel::SetTxtLblMode(TTxtLblMode value) { mode_ = value, Changed(); }
void TCustomTextLabel::SetTxtLblVisible(bool value) { f_.visible = value, Changed(); }

