// Animated pointers from animated cursor files and resources: their frames turn at the
// file's rates where the pointer is shown; a file that cannot be read changes nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include "images/AniFiles.h"
#include "platform/framework/Panel.h"
#include "platform/framework/Screen.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/SysUtils.h"
#include "utilities/SystemUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Red (hot spot 3, 5) for 3 jiffies, green for 3, blue for 12 (50, 50 and 200 ms).
anitest::Bytes TrafficLight() {
    return anitest::Riff({{"anih", anitest::Header(3, 3, 6)},
                          {"rate", anitest::Value(3)},
                          {"rate", anitest::Value(3)},
                          {"rate", anitest::Value(12)},
                          {"LIST", anitest::List("fram", {{"icon", anitest::CursorFile(32, kRed, 3, 5)},
                                                          {"icon", anitest::IconFile(32, kGreen)},
                                                          {"icon", anitest::IconFile(32, kBlue)}})}});
}

fs::path WriteTemp(const std::string& name, const anitest::Bytes& bytes) {
    const fs::path dir = fs::temp_directory_path() / ("animated-pointer-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The colour in the middle of the pointer's picture (0 for a pointer without one).
std::uint32_t ColourOf(const QCursor& cursor) {
    const QPixmap picture = cursor.pixmap();
    return picture.isNull() ? 0u : picture.toImage().pixel(picture.width() / 2, picture.height() / 2);
}

std::uint32_t ScreenPointerColour() {
    const QCursor* shown = QApplication::overrideCursor();
    return shown ? ColourOf(*shown) : 0u;
}

struct Change {
    std::uint32_t colour;
    qint64 at;  // milliseconds since the watch began
};

// Runs the event loop and notes each change of the screen's pointer, until `count`
// changes were seen or 5 seconds passed.
std::vector<Change> WatchScreenPointer(int count) {
    std::vector<Change> seen;
    QElapsedTimer clock;
    clock.start();
    std::uint32_t last = ScreenPointerColour();
    while (static_cast<int>(seen.size()) < count && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (const std::uint32_t now = ScreenPointerColour(); now != last) {
            seen.push_back({now, clock.elapsed()});
            last = now;
        }
        QThread::msleep(1);
    }
    return seen;
}

class AnimatedPointer : public ::testing::Test {
protected:
    void TearDown() override {
        Screen->SetCursor(crDefault);
        for (TCursor slot : used_) Screen->SetCursors(slot, nullptr);
    }
    TCursor Take(HCURSOR pointer) {
        const TCursor slot = static_cast<TCursor>(30000 + static_cast<int>(used_.size()));
        Screen->SetCursors(slot, pointer);
        used_.push_back(slot);
        return slot;
    }

private:
    std::vector<TCursor> used_;
};

}  // namespace

TEST_F(AnimatedPointer, FramesTurnAtTheFilesRatesOnTheScreenAndOnControls) {
    const HCURSOR pointer = LoadAniCursorFromFile(AnsiString(WriteTemp("light.ani", TrafficLight()).c_str()));
    ASSERT_NE(pointer, nullptr);
    ASSERT_EQ(CursorFrameCount(pointer), 3);
    const TCursor slot = Take(pointer);

    TPanel panel(nullptr);
    panel.SetCursor(slot);
    Screen->SetCursor(slot);
    const int start = CurrentCursorFrame(pointer);
    const std::uint32_t order[] = {kRed, kGreen, kBlue};
    EXPECT_EQ(ScreenPointerColour(), order[start]);
    EXPECT_EQ(ColourOf(panel.Widget()->cursor()), order[start]);
    EXPECT_EQ(QApplication::overrideCursor()->hotSpot(), start == 0 ? QPoint(3, 5) : QPoint(16, 16));

    // Four turns: every frame shows, in the file's order, and round again.
    const std::vector<Change> seen = WatchScreenPointer(4);
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].colour, order[(static_cast<std::size_t>(start) + 1 + i) % 3]) << "turn " << i;
    // A frame shows at least its time (timers never come early by more than a few
    // per cent): blue its 200 ms, the others their 50.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const qint64 shown = seen[i].at - seen[i - 1].at;
        EXPECT_GE(shown, seen[i - 1].colour == kBlue ? 180 : 40) << "turn " << i;
    }
    // The control's pointer turns with it, and a control given the pointer now shows
    // the frame of the moment.
    EXPECT_EQ(ColourOf(panel.Widget()->cursor()), seen.back().colour);
    TPanel later(nullptr);
    later.SetCursor(slot);
    EXPECT_EQ(ColourOf(later.Widget()->cursor()), order[CurrentCursorFrame(pointer)]);
}

TEST_F(AnimatedPointer, ComesFromTheModulesAnimatedCursorResource) {
    static const anitest::Bytes light = TrafficLight();
    static const anitest::Bytes broken(light.begin(), light.begin() + 40);
    static const fw::ResourceEntry entries[] = {{21, "LIGHT", 0, light.data(), light.size()},
                                                {21, nullptr, 7, light.data(), light.size()},
                                                {21, "BROKEN", 0, broken.data(), broken.size()}};
    const HINSTANCE module = fw::RegisterResourceModule("animated-pointer-test", entries);
    EXPECT_EQ(CursorFrameCount(LoadAniCursor(module, "light")), 3);
    EXPECT_EQ(CursorFrameCount(LoadAniCursor(module, MAKEINTRESOURCE(7))), 3);
    EXPECT_EQ(LoadAniCursor(module, "NONE"), nullptr);
    EXPECT_EQ(LoadAniCursor(module, "BROKEN"), nullptr);

    // DefineCursor finds no still pointer of that name and takes the animated one.
    const TCursor slot = DefineCursor(module, "LIGHT");
    EXPECT_GE(slot, FirstRunTimeCursor);
    EXPECT_EQ(CursorFrameCount(Screen->Cursors(slot)), 3);
    Screen->SetCursors(slot, nullptr);
    EXPECT_THROW(DefineCursor(module, "BROKEN"), EResNotFound);
}

TEST_F(AnimatedPointer, AFileThatCannotBeReadSaysWhyAndLeavesThePointer) {
    Screen->SetCursor(crHourGlass);
    const anitest::Bytes light = TrafficLight();
    struct Case {
        const char* name;
        anitest::Bytes bytes;
        const char* says;
    };
    const Case cases[] = {
        {"text.ani", anitest::Bytes{'h', 'e', 'l', 'l', 'o'}, "cannot be read"},
        {"cut.ani", anitest::Bytes(light.begin(), light.begin() + 60), "cannot be read"},
        // An animated cursor whose only icon the icon reader refuses.
        {"nopicture.ani",
         anitest::Riff({{"anih", anitest::Header(1, 1, 6)},
                        {"LIST", anitest::List("fram", {{"icon", anitest::Bytes(40, 0)}})}}),
         "cannot be read"},
    };
    for (const Case& c : cases) {
        const fs::path path = WriteTemp(c.name, c.bytes);
        try {
            LoadAniCursorFromFile(AnsiString(path.c_str()));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message.Pos(AnsiString(path.c_str())), 0) << e.Message.c_str();
            EXPECT_NE(e.Message.Pos(c.says), 0) << e.Message.c_str();
        }
        EXPECT_EQ(Screen->Cursor(), crHourGlass) << c.name;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << c.name;
    }
    EXPECT_THROW(LoadAniCursorFromFile("/no/such/folder/x.ani"), EFOpenError);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
}
