// The family's window-handle calls as its system components use them: a hidden window
// whose procedure gets posted messages and timer ticks until it is released, and a
// plain procedure made from a method.
#include <vector>

#include <gtest/gtest.h>

#include "PumpEvents.h"
#include "gauges/GvWindowHandles.h"

namespace {

// A component of the family's kind: a hidden window of its own for its messages.
class MessageCounter {
public:
    MessageCounter() : window_(Vi_AllocateHWnd([this](TMessage& m) { WndProc(m); })) {}
    ~MessageCounter() { Vi_DeallocateHWnd(window_); }
    HWND Window() const { return window_; }
    std::vector<UINT> received;

private:
    void WndProc(TMessage& m) {
        received.push_back(m.Msg);
        m.Result = static_cast<LRESULT>(received.size());
    }
    HWND window_;
};

TEST(GvWindowHandles, AHiddenWindowGetsItsMessagesUntilReleased) {
    HWND released = nullptr;
    {
        MessageCounter counter;
        ASSERT_TRUE(IsWindow(counter.Window()));
        EXPECT_EQ(SendMessage(counter.Window(), WM_USER, 0, 0), 1);
        EXPECT_TRUE(PostMessage(counter.Window(), WM_USER + 1, 0, 0));
        EXPECT_EQ(SetTimer(counter.Window(), 3, 5), 3u);
        ASSERT_TRUE(gvtest::PumpUntilDone([&] { return counter.received.size() >= 3; }));
        KillTimer(counter.Window(), 3);
        EXPECT_EQ(counter.received[0], static_cast<UINT>(WM_USER));
        EXPECT_EQ(counter.received[1], static_cast<UINT>(WM_USER + 1));
        EXPECT_EQ(counter.received[2], static_cast<UINT>(WM_TIMER));
        released = counter.Window();
    }
    EXPECT_FALSE(IsWindow(released));
    EXPECT_FALSE(PostMessage(released, WM_USER, 0, 0));
}

TEST(GvWindowHandles, AnObjectInstanceCallsItsMethodUntilFreed) {
    std::vector<WPARAM> heard;
    WNDPROC proc = Vi_MakeObjectInstance([&](TMessage& m) {
        heard.push_back(m.WParam);
        m.Result = m.LParam * 2;
    });
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc(nullptr, WM_USER, 4, 21), 42);
    Vi_FreeObjectInstance(proc);
    EXPECT_EQ(proc(nullptr, WM_USER, 5, 21), 0);
    EXPECT_EQ(heard, std::vector<WPARAM>{4});
}

}  // namespace
