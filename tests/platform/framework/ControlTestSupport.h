#pragma once
// A shown window to put the standard controls on, and small helpers to look at what
// the window shows.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/AnsiString.h"

// 0xFFRRGGBB of a colour, as QImage pixels hold it.
inline unsigned RgbOf(TColor color) {
    const unsigned c = static_cast<unsigned>(ColorToRGB(color));
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The pixels of a canvas (a form's or a custom control's surface) as an image.
inline QImage CanvasImage(TCanvas* canvas, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, RgbOf(canvas->Pixels(x, y)));
    return image;
}

// The surface of a control that paints itself, after every pending repaint.
inline QImage SurfaceImage(TCustomControl* control) {
    control->Update();
    return CanvasImage(control->Canvas(), control->Width(), control->Height());
}

// A window of 400 x 300 client pixels, shown and active, for the controls of a test.
class ShownForm : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsSingle);
        form->SetBounds(20, 20, 10, 10);
        form->SetClientWidth(400);
        form->SetClientHeight(300);
    }
    void TearDown() override { form.reset(); }

    // Shows the window and makes it the active one (keys go to its focus widget).
    void ShowForm() {
        form->Show();
        QApplication::setActiveWindow(form->Widget());
    }

    // Creates a control of type T owned by and placed on parent (the form by default).
    template <class T>
    T* Place(int left, int top, int width, int height, TWinControl* parent = nullptr) {
        auto* c = new T(form.get());
        c->SetParent(parent ? parent : form.get());
        c->SetBounds(left, top, width, height);
        return c;
    }

    // The form's surface as it stands after every pending repaint.
    QImage FormImage() {
        form->Update();
        return CanvasImage(form->Canvas(), form->ClientWidth(), form->ClientHeight());
    }

    std::unique_ptr<TForm> form;
};

// Types text into a widget as keys (null: into whichever widget has the focus at each
// key); characters outside ASCII arrive as key events that carry only their text
// (as a keyboard layout or input method sends them).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) QTest::keyClick(widget, static_cast<char>(ch.unicode()));
        else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Windows-1252 texts with bytes outside ASCII, and what Qt must show for them.
struct AnsiSample {
    const char* name;
    std::string bytes;
    std::u16string shown;
};

// Test names in listings show the case, not its bytes.
inline void PrintTo(const AnsiSample& c, std::ostream* os) { *os << c.name; }

inline std::vector<AnsiSample> AnsiSamples() {
    return {
        {"Degree", "25\xB0" "C", u"25\u00B0C"},
        {"Ash", "M\xE6rke", u"M\u00E6rke"},
        {"Euro", "\x80 12", u"\u20AC 12"},
        {"SmartQuotesAndDash", "\x93" "A\x94 \x96 \x85", u"\u201CA\u201D \u2013 \u2026"},
        {"UpperHalf", "\xC5\xD8\xFF", u"\u00C5\u00D8\u00FF"},
    };
}
