// The text label: setters' notifications and its XML element, written and read back.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/SysUtils.h"
#include "charts/TextLabel.h"

namespace {

// Exercises a text label through its setters and through the XML element it writes to and reads
// from standard streams. Writing is checked piece by piece in the text, since the layout is part
// of what is expected; reading is checked by a round trip between two labels and by a table of odd
// input. A read looks for the element by its id and takes effect only once the element is
// complete.
TEST(TextLabelSettings, DefaultsAndNotifications) {
    TCustomTextLabel l;
    EXPECT_EQ(l.PosX(), 100.0);
    EXPECT_EQ(l.PosY(), 10.0);
    EXPECT_EQ(l.ColorBkg(), 0xC0C0C0);
    EXPECT_EQ(l.Alignment(), taCenter);
    EXPECT_EQ(l.VerticalAlignment(), vaBottom);
    EXPECT_EQ(l.Mode(), tlsimple);
    int notes = 0;
    l.OnChange = [&](TObject*) { ++notes; };
    // Layers run from 1 to 16. 17 and 0 fall just outside on either side and are ignored without a
    // notification, so the label stays on layer 1.
    l.SetTxtLblLayer(17);
    l.SetTxtLblLayer(0);
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(l.Layer(), 1);
    l.SetTxtLblLayer(16);
    // 100 is already the default position, yet it counts: an accepted value notifies even when
    // nothing changes.
    l.SetTxtLblPosX(100);
    l.SetTxtLblCaption("x");
    EXPECT_EQ(notes, 3);
}

std::string Written(TCustomTextLabel& l, bool header, const char* id, int indent) {
    std::ostringstream out;
    l.WriteToOpenXMLFile(out, header, id, indent);
    return out.str();
}

TEST(TextLabelXml, AFreshLabelWithIndentZero) {
    TCustomTextLabel l;
    const std::string text = Written(l, true, "L1", 0);
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        // Even with indent 0 a line starts with a space. The element's tags get one space and its
        // inner lines three.
        EXPECT_EQ(line.substr(0, 1), " ") << "line " << n;
    }
    // The XML declaration, the opening tag and the closing tag take three lines, which leaves
    // thirteen for the settings.
    EXPECT_EQ(n, 16);
    EXPECT_NE(text.find(" <?xml version=\"1.0\"?>\n"), std::string::npos);
    EXPECT_NE(text.find(" <custtextlbl sig=\"ZelCSuite\" vers=\"1.0\" id=\"L1\">\n"), std::string::npos);
    // Numbers are written with three decimals and a four-digit exponent, so 100 becomes
    // 1.000E+0002.
    EXPECT_NE(text.find("   <posxy x= 1.000E+0002 y= 1.000E+0001 />"), std::string::npos) << text;
    EXPECT_NE(text.find("   <colors brd=$000000 bg=$C0C0C0 shdw=$808080 />"), std::string::npos);
    EXPECT_NE(text.find("   <transparent val=0 />"), std::string::npos);
    EXPECT_NE(text.find("   <alignment horiz=taCenter vert=vaBottom />"), std::string::npos);
    EXPECT_NE(text.find("   <style val=tlsimple />"), std::string::npos);
    EXPECT_NE(text.find(" </custtextlbl>\n"), std::string::npos);
}

TEST(TextLabelXml, StylesAndColoursAsWritten) {
    TCustomTextLabel l;
    TFont f;
    f.SetStyle(TFontStyles{fsBold, fsItalic});
    l.SetTxtLblFont(&f);
    l.SetTxtLblColorBrd(clRed);
    l.SetTxtLblColorBkg(clBtnFace);  // the system byte is not written
    const std::string text = Written(l, false, "x", 2);
    EXPECT_NE(text.find("style=\"fsBold fsItalic\""), std::string::npos) << text;
    // Colours are six hex digits with red in the lowest byte, which is why clRed appears as
    // $0000FF.
    EXPECT_NE(text.find("brd=$0000FF bg=$00000F"), std::string::npos) << text;
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
}

// The numbers chosen here fit into the four significant digits that are written: -12.5 is
// -1.250E+0001 and 3e-7 is 3.000E-0007. The getters can therefore be compared closely after the
// read.
TEST(TextLabelXml, RoundTripFindsTheElementByIdAnyCase) {
    TCustomTextLabel a, b;
    a.SetTxtLblPosX(-12.5);
    a.SetTxtLblPosY(3e-7);
    // The caption contains characters with a meaning of their own in XML, so it comes back intact
    // only if writing and reading treat them alike.
    a.SetTxtLblCaption("Power <kW> & torque");
    a.SetTxtLblColorShadow(0x123456);
    a.SetTxtLblShadowDx(-3);
    a.SetTxtLblShadowDy(4);
    a.SetTxtLblLayer(9);
    a.SetTxtLblTranspar(true);
    a.SetTxtLblVisible(false);
    a.SetTxtLblAlignment(taRightJustify);
    a.SetTxtLblVertAlignment(vaTop);
    a.SetTxtLblMode(tlBox);
    TCustomTextLabel other;
    std::stringstream file;
    other.WriteToOpenXMLFile(file, true, "first", 1);
    // This element comes second, behind one with another id, so the reader has to pass over the
    // first to find it.
    a.WriteToOpenXMLFile(file, false, "Second", 1);
    int notes = 0;
    b.OnChange = [&](TObject*) { ++notes; };
    ASSERT_TRUE(b.ReadFromOpenXMLFile(file, "SECOND"));
    // A read changes many settings but notifies the owner once, not once per setting.
    EXPECT_EQ(notes, 1);
    EXPECT_NEAR(b.PosX(), -12.5, 1e-9);
    EXPECT_NEAR(b.PosY(), 3e-7, 1e-12);
    EXPECT_EQ(std::string(b.Caption().c_str()), "Power <kW> & torque");
    EXPECT_EQ(b.ColorShadow(), 0x123456);
    EXPECT_EQ(b.ShadowDx(), -3);
    EXPECT_EQ(b.ShadowDy(), 4);
    EXPECT_EQ(b.Layer(), 9);
    EXPECT_TRUE(b.Transparent());
    EXPECT_FALSE(b.Visible());
    EXPECT_EQ(b.Alignment(), taRightJustify);
    EXPECT_EQ(b.VerticalAlignment(), vaTop);
    EXPECT_EQ(b.Mode(), tlsimple) << "the mode is written, not read";
}

TEST(TextLabelXml, ReadingTable) {
    // The opening tag common to the rows. A row's body supplies the settings and either closes the
    // element or breaks off.
    const std::string start = "<custtextlbl sig=\"ZelCSuite\" vers=\"1.0\" id=\"a\">\n";
    struct {
        const char* what;
        std::string body;
        const char* id;
        bool found;
        bool transparent;
        int layer;
        TAlignment alignment;
    } const cases[] = {
        {"transparent -1 is not true", start + "<transparent val=-1 /></custtextlbl>", "a", true, false, 1, taCenter},
        {"transparent TRUE is not true", start + "<transparent val=TRUE /></custtextlbl>", "", true, false, 1,
         taCenter},
        {"transparent 1", start + "<transparent val=\"1\" /></custtextlbl>", "", true, true, 1, taCenter},
        {"unknown alignment keeps it", start + "<alignment horiz=taMiddle vert=vaTop /></custtextlbl>", "a", true,
         false, 1, taCenter},
        {"a layer beyond the chart's keeps the one held", start + "<layer val=99 /></custtextlbl>", "a", true, false,
         1, taCenter},
        {"no element with that id", start + "<layer val=5 /></custtextlbl>", "b", false, false, 1, taCenter},
        {"a stream ending inside the element", start + "<layer val=5 /><transparent val=1 />", "a", false, false, 1,
         taCenter},
        {"a stream ending inside a tag", start + "<layer val=5 /><transp", "a", false, false, 1, taCenter},
    };
    for (const auto& c : cases) {
        TCustomTextLabel l;
        std::istringstream in(c.body);
        // In the rows that end early, layer 5 and transparent 1 come before the break, yet the
        // expected values are the defaults: nothing read reaches the label until the closing tag
        // has been seen.
        EXPECT_EQ(l.ReadFromOpenXMLFile(in, c.id), c.found) << c.what;
        EXPECT_EQ(l.Transparent(), c.transparent) << c.what;
        EXPECT_EQ(l.Layer(), c.layer) << c.what;
        EXPECT_EQ(l.Alignment(), c.alignment) << c.what;
    }
}

TEST(TextLabelXml, WriteErrorsRaise) {
    TCustomTextLabel l;
    std::ostringstream out;
    // The stream is marked bad before the call, so the writes fail and the label has to turn that
    // state into an exception.
    out.setstate(std::ios::badbit);
    EXPECT_THROW(l.WriteToOpenXMLFile(out, true, "x", 1), EInOutError);
}

}  // namespace
