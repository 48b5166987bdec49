// The clipboard as other programs share it: text in the program's code page, bitmaps,
// registered formats, several formats put on at once, and a round trip through a
// program of its own on the X server.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include "platform/framework/Clipboard.h"
#include "platform/framework/ControlTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Strings.h"

namespace {

// The tests put data on at one end of the clipboard and read it at the other: Clipboard() is the
// program's own view, and System() is Qt's view, standing in for what other programs see. The
// clipboard is shared by the whole process, so a test first puts on what it needs and does not
// rely on what an earlier one left. Text, bitmaps and registered formats are each checked in both
// directions, then several together between Open and Close. The last fixture repeats the exchange
// with a separate process, which works only while this program keeps handling events.
QClipboard* System() { return QGuiApplication::clipboard(); }

TEST(Clipboard, TextCrossesInTheProgramsCodePage) {
    for (const AnsiSample& s : AnsiSamples()) {
        SCOPED_TRACE(s.name);
        Clipboard()->SetAsText(s.bytes.c_str());
        EXPECT_EQ(System()->text(), QString::fromStdU16String(s.shown));  // what others paste
        // The added "!" makes this text differ from what the program put on itself, so an answer
        // remembered from SetAsText would fail the next check.
        System()->setText(QString::fromStdU16String(s.shown) + "!");      // another program copies
        EXPECT_EQ(std::string(Clipboard()->AsText().c_str()), s.bytes + "!");
        EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    }
    // This character has no place in the program's code page, so it is read back as a question
    // mark.
    System()->setText(QString::fromUtf16(u"\u65E5"));
    EXPECT_STREQ(Clipboard()->AsText().c_str(), "?");  // shown text: the lossy table
    System()->clear();
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_STREQ(Clipboard()->AsText().c_str(), "");
}

TBitmap* Striped(TBitmap& bitmap) {
    bitmap.SetSize(7, 5);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(Rect(0, 0, 7, 5));
    bitmap.Canvas()->Brush()->SetColor(clBlue);
    // The bottom edge is exclusive, so this paints row 2 alone. The bitmap is red with one blue
    // line, and its unequal sides of 7 and 5 would show up swapped dimensions.
    bitmap.Canvas()->FillRect(Rect(0, 2, 7, 3));
    return &bitmap;
}

TEST(Clipboard, BitmapsGoOnAndComeBackPixelForPixel) {
    TBitmap copied;
    Clipboard()->Assign(Striped(copied));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    // Converting to a known format first makes the pixel comparisons independent of how the image
    // was stored.
    const QImage seen = System()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(seen.size(), QSize(7, 5));
    EXPECT_EQ(seen.pixel(3, 2), qRgb(0, 0, 255));
    EXPECT_EQ(seen.pixel(3, 4), qRgb(255, 0, 0));

    QImage other(4, 3, QImage::Format_RGB32);  // another program copies a picture
    other.fill(qRgb(0, 128, 0));
    other.setPixel(1, 1, qRgb(255, 255, 0));
    System()->setImage(other);
    TBitmap pasted;
    pasted.Assign(Clipboard());
    ASSERT_EQ(pasted.Width(), 4);
    ASSERT_EQ(pasted.Height(), 3);
    EXPECT_EQ(pasted.Canvas()->Pixels(1, 1), clYellow);
    EXPECT_EQ(pasted.Canvas()->Pixels(0, 0), clGreen);

    System()->setText("no picture");
    // Pasting when there is no picture empties the bitmap; the 4 by 3 picture from before does not
    // stay.
    pasted.Assign(Clipboard());
    EXPECT_TRUE(pasted.Empty());
    TStringList notAPicture;
    EXPECT_THROW(Clipboard()->Assign(&notAPicture), EConvertError);
}

TEST(Clipboard, RegisteredFormatsAreSharedByNameAndKeepTheirBytes) {
    const UINT icon = RegisterClipboardFormat("Dyno Icon");
    // Registered formats are numbered from 0xC000 up. Names match without regard to case, an empty
    // name gives 0, and the spelling first registered is the one handed back.
    EXPECT_GE(icon, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("DYNO ICON"), icon);
    EXPECT_NE(RegisterClipboardFormat("GIF Image"), icon);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_STREQ(GetClipboardFormatName(icon).c_str(), "Dyno Icon");

    // Zeros in the middle and a 0xFF byte would be cut off or altered if the data were handled as
    // text anywhere on the way.
    const std::vector<std::uint8_t> bytes{0, 0, 1, 0, 1, 0, 0xFF, 0x00, 0x7F};
    Clipboard()->SetBuffer(icon, bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(Clipboard()->GetBuffer(icon), bytes);
    const QByteArray seen = System()->mimeData()->data("application/x-qt-windows-mime;value=\"Dyno Icon\"");
    EXPECT_EQ(std::vector<std::uint8_t>(seen.begin(), seen.end()), bytes);
    // A format number that was not registered and a negative size are both refused with an
    // exception.
    EXPECT_THROW(Clipboard()->SetBuffer(0x7777, bytes.data(), 1), Exception);
    EXPECT_THROW(Clipboard()->SetBuffer(icon, bytes.data(), -1), Exception);
}

TEST(Clipboard, FormatsSetWhileOpenGoOnTogetherAndEachChangeOutsideReplacesAll) {
    const UINT icon = RegisterClipboardFormat("Dyno Icon");
    const std::uint8_t data[] = {1, 2, 3};
    System()->setText("old");
    // Between Open and Close the changes add up: the first one removes the old text, and the later
    // ones join it. Formats are then listed in the order they were put on.
    Clipboard()->Open();
    TBitmap picture;
    Clipboard()->Assign(Striped(picture));  // the first change empties the clipboard
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    Clipboard()->SetBuffer(icon, data, 3);
    Clipboard()->Close();
    ASSERT_EQ(Clipboard()->FormatCount(), 2);
    EXPECT_EQ(Clipboard()->Formats(0), CF_BITMAP);
    EXPECT_EQ(Clipboard()->Formats(1), icon);
    EXPECT_TRUE(System()->mimeData()->hasImage());

    // With the clipboard closed, a single change stands alone, so this text drives out both the
    // bitmap and the icon.
    Clipboard()->SetAsText("new");
    EXPECT_FALSE(Clipboard()->HasFormat(icon));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
    Clipboard()->Clear();
    EXPECT_EQ(Clipboard()->FormatCount(), 0);
}

// --- Against another program on the X server (run with QT_QPA_PLATFORM=xcb) ---

class OtherProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the body can rely on X and
        // xclip being there.
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    }
    // Runs xclip while this program keeps serving the clipboard; its output.
    QByteArray Xclip(const QStringList& args, const QByteArray& input = {}) {
        QProcess xclip;
        xclip.start("xclip", QStringList{"-selection", "clipboard"} + args);
        // A null input means that xclip gets nothing to read. Otherwise the channel must be closed
        // after writing, because xclip reads until end of input.
        if (!input.isNull()) {
            xclip.write(input);
            xclip.closeWriteChannel();
        }
        QElapsedTimer timer;
        timer.start();
        // When xclip pastes, it asks this very process for the data, so a plain blocking wait
        // would leave the request unanswered. Short turns of 10 ms serve events and watch for the
        // end, for at most 5 seconds.
        while (xclip.state() != QProcess::NotRunning && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            xclip.waitForFinished(10);
        }
        return xclip.readAllStandardOutput();
    }
};

TEST_F(OtherProgram, PastesOurTextAndPictureAndWeTheirs) {
    // The literal is split after \xB0 because a hex escape takes in all hex digits that follow,
    // and C is one of them.
    Clipboard()->SetAsText("25\xB0" "C \x80");
    EXPECT_EQ(QString::fromUtf8(Xclip({"-o"})), QString::fromUtf16(u"25\u00B0C \u20AC"));

    TBitmap picture;
    Clipboard()->Assign(Striped(picture));
    QImage pasted;
    ASSERT_TRUE(pasted.loadFromData(Xclip({"-o", "-t", "image/png"}), "PNG"));
    EXPECT_EQ(pasted.size(), QSize(7, 5));
    EXPECT_EQ(pasted.pixel(3, 2) & 0xFFFFFF, 0x0000FFu);

    const UINT icon = RegisterClipboardFormat("Dyno Icon");
    const QString iconMime = "application/x-qt-windows-mime;value=\"Dyno Icon\"";
    const char bytes[] = {0, 0, 1, 0, 'I', 'C', 'O', '\xFF'};
    Clipboard()->SetBuffer(icon, bytes, sizeof bytes);
    EXPECT_EQ(Xclip({"-o", "-t", iconMime}), QByteArray(bytes, sizeof bytes));
    Xclip({"-i", "-t", iconMime}, QByteArray("\x01\x02\x03", 3));
    // The new owner's data arrives through events, so the test polls for up to 3 seconds. The size
    // tells old from new: 8 bytes were put on before, 3 come back.
    QElapsedTimer wait;
    wait.start();
    while (Clipboard()->GetBuffer(icon).size() != 3 && wait.elapsed() < 3000) QCoreApplication::processEvents();
    EXPECT_EQ(Clipboard()->GetBuffer(icon), (std::vector<std::uint8_t>{1, 2, 3}));

    Xclip({"-i"}, QString::fromUtf16(u"Gr\u00FC\u00DFe").toUtf8());  // xclip serves it from now on
    QElapsedTimer timer;
    timer.start();
    while (Clipboard()->AsText() != "Gr\xFC\xDF" "e" && timer.elapsed() < 3000) QCoreApplication::processEvents();
    EXPECT_STREQ(Clipboard()->AsText().c_str(), "Gr\xFC\xDF" "e");
}

}  // namespace
