#pragma once
// A free text label placed in chart coordinates (the chart's TTextLabel derives from
// it): position, layer (1..16), shadow, colours, alignment, attachment to the data,
// font, caption, frame mode and visibility. Every setter notifies OnChange, also when
// the value is the one held; a layer outside 1..16 is ignored without notice.
//
// The label writes itself as one small XML element to an open text stream and reads
// the first element with a given id (any, for an empty id) back from one. Reading
// applies position, caption, colours, shadow offsets, layer, transparency,
// visibility and alignment; attachment, font and mode are written only. A stream
// that ends inside the element, like one without a matching element, gives false
// and leaves the label as it was. Captions keep "<", ">" and "&" through a round
// trip (written as &lt; &gt; &amp;). Write errors raise EInOutError.
#include <iosfwd>
#include <memory>

#include "platform/framework/ControlTypes.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Component.h"
#include "numerics/ZelTypes.h"

class TCustomTextLabel : public TPersistent {
public:
    TCustomTextLabel();
    ~TCustomTextLabel() override;

    double PosX() const { return f_.posX; }
    double PosY() const { return f_.posY; }
    int Layer() const { return f_.layer; }
    int ShadowDx() const { return f_.shadowDx; }
    int ShadowDy() const { return f_.shadowDy; }
    TColor ColorShadow() const { return f_.colorShadow; }
    TAlignment Alignment() const { return f_.alignment; }
    TVerticalAlignment VerticalAlignment() const { return f_.verticalAlignment; }
    TTxtLblAttachMode AttachToData() const { return attachToData_; }
    TColor ColorBkg() const { return f_.colorBkg; }
    TColor ColorBorder() const { return f_.colorBorder; }
    bool Transparent() const { return f_.transparent; }
    TFont* Font() const { return font_.get(); }
    const AnsiString& Caption() const { return f_.caption; }
    TTxtLblMode Mode() const { return mode_; }
    bool Visible() const { return f_.visible; }

    void SetTxtLblPosX(double value);
    void SetTxtLblPosY(double value);
    void SetTxtLblLayer(int value);
    void SetTxtLblShadowDx(int value);
    void SetTxtLblShadowDy(int value);
    void SetTxtLblColorShadow(TColor value);
    void SetTxtLblAlignment(TAlignment value);
    void SetTxtLblVertAlignment(TVerticalAlignment value);
    void SetTxtLblScreenPos(TTxtLblAttachMode value);
    void SetTxtLblColorBkg(TColor value);
    void SetTxtLblColorBrd(TColor value);
    void SetTxtLblTranspar(bool value);
    void SetTxtLblFont(TFont* value);
    void SetTxtLblCaption(const AnsiString& value);
    void SetTxtLblMode(TTxtLblMode value);
    void SetTxtLblVisible(bool value);

    void WriteToOpenXMLFile(std::ostream& File, bool WithHeader, const AnsiString& ID, int Indent);
    bool ReadFromOpenXMLFile(std::istream& File, const AnsiString& ID);

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    // What the XML element carries back (read into a copy, kept on success).
    struct Fields {
        double posX = 100.0;
        double posY = 10.0;
        int layer = 1;
        int shadowDx = 0;
        int shadowDy = 0;
        TColor colorShadow = 0x808080;
        TAlignment alignment = taCenter;
        TVerticalAlignment verticalAlignment = vaBottom;
        TColor colorBkg = 0xC0C0C0;
        TColor colorBorder = 0;
        bool transparent = false;
        AnsiString caption;
        bool visible = true;
    };

    Fields f_;
    TTxtLblAttachMode attachToData_ = tlamNone;
    std::unique_ptr<TFont> font_;
    TTxtLblMode mode_ = tlsimple;

    friend struct TextLabelXml;
};
