// A window's surface reaches the screen area by area around its children: what the
// program drew shows wherever no child covers it, also in the strips between children
// taller than a hundred lines, and the copies start none of Qt's worker threads.
#include <dirent.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ScreenGrab.h"
#include "platform/framework/Flush.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Panel.h"
#include "platform/graphics/Canvas.h"

namespace {

// The threads of this process that a worker pool of Qt started, by their ids.
std::set<std::string> PooledThreads() {
    std::set<std::string> ids;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return ids;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("Thread (pooled", 0) == 0) ids.insert(entry->d_name);
    }
    closedir(tasks);
    return ids;
}

}  // namespace

TEST(SurfacePaint, AWindowRepaintedAroundItsChildrenShowsItsPictureWithoutWorkerThreads) {
    const std::set<std::string> before = PooledThreads();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(40, 30, 420, 320);
    form->SetColor(clBlack);
    // Three panels side by side: the window's own area around them is many
    // rectangles, the strips between them 240 lines tall.
    for (int i = 0; i < 3; ++i) {
        auto* panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(20 + i * 140, 40, 100, 240);
        panel->SetColor(clNavy);
    }
    form->Show();
    form->Canvas()->Brush()->SetColor(clRed);
    form->Canvas()->FillRect(Rect(0, 0, 420, 320));
    FlushScreen();
    form->Widget()->repaint();  // the whole window again, as an exposure asks
    FlushScreen();
    const QImage shot = ScreenOnceItShows([&] { return GrabScreen(form.get()); },
                                          [](const QImage& s) { return s.pixel(130, 150) == Rgb(clRed); });
    EXPECT_EQ(shot.pixel(130, 150), Rgb(clRed));  // between the first two panels
    EXPECT_EQ(shot.pixel(5, 5), Rgb(clRed));
    EXPECT_EQ(shot.pixel(410, 300), Rgb(clRed));
    EXPECT_EQ(shot.pixel(60, 150), Rgb(clNavy));  // a panel's own picture
    for (const std::string& id : PooledThreads()) EXPECT_TRUE(before.count(id) > 0) << "worker thread " << id;
}
