// What start-up computes before it opens the card: the busy-wait counts, the access
// path by the system's version, and the needle tables of the live screens.
#include <gtest/gtest.h>

#include "bench/DelayCalibration.h"
#include "bench/NeedleTables.h"
#include "bench/VersionDetection.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Version.h"

namespace {

// A clock on which a busy loop takes a fixed time, whatever its length.
class FixedLoopClock : public kernel::TimeSource {
public:
    explicit FixedLoopClock(std::int64_t loopNs) : loopNs_(loopNs) {}
    std::int64_t ReadNs() override { return now_; }
    std::int64_t PeekNs() const override { return now_; }
    void Sleep(std::int64_t ns) override { now_ += ns; }
    void BusyWait(std::uint64_t) override { now_ += loopNs_; }

private:
    std::int64_t now_ = 1'000'000'000;
    std::int64_t loopNs_;
};

// The calibration on a clock where the loop takes `loopNs`.
bench::DelayCounts CalibrateWithLoopTime(std::int64_t loopNs) {
    FixedLoopClock clock(loopNs);
    kernel::SetTimeSource(&clock);
    const bench::DelayCounts counts = bench::CalibrateDelayLoops();
    kernel::SetTimeSource(nullptr);
    return counts;
}

TEST(DelayCalibration, TwoSecondsGiveTheCountsFor100And17Microseconds) {
    const bench::DelayCounts counts = CalibrateWithLoopTime(2'000'000'000);
    EXPECT_EQ(counts.delay100us, 4000);
    EXPECT_EQ(counts.delay17us, 680);
}

// The clock is read in nanoseconds, not taken for milliseconds: 80,000,000 loops in
// 0.2 s are 400,000,000 a second.
TEST(DelayCalibration, ShortMeasurementsKeepTheirPrecision) {
    const bench::DelayCounts counts = CalibrateWithLoopTime(200'000'000);
    EXPECT_EQ(counts.delay100us, 40000);
    EXPECT_EQ(counts.delay17us, 6800);
}

TEST(DelayCalibration, AClockThatDidNotMoveCountsAsOneMillisecond) {
    const bench::DelayCounts counts = CalibrateWithLoopTime(0);
    EXPECT_EQ(counts.delay100us, 8'000'000);
    EXPECT_EQ(counts.delay17us, 1'360'012);
    EXPECT_EQ(bench::DelayCountsFor(80'000'000, -1.0).delay100us, 8'000'000);
    EXPECT_EQ(bench::DelayCountsFor(~0ull, 0.0).delay100us, 2147483647);
}

OSVERSIONINFOA Version(DWORD platform, DWORD major, DWORD minor, const char* servicePack = "") {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwPlatformId = platform;
    v.dwMajorVersion = major;
    v.dwMinorVersion = minor;
    std::snprintf(v.szCSDVersion, sizeof v.szCSDVersion, "%s", servicePack);
    return v;
}

TEST(VersionDetection, TableOfSystems) {
    struct Case {
        OSVERSIONINFOA version;
        bool toolkit, hasText;
        const char* text;
    };
    const Case cases[] = {
        {Version(0, 3, 11), false, true, "3.11"},
        {Version(1, 4, 0), false, true, "Windows 95"},
        {Version(1, 4, 10), false, true, "Windows 98"},
        {Version(1, 4, 90), false, true, "Windows Me"},
        {Version(1, 4, 50), false, false, ""},
        {Version(2, 5, 0, "Service Pack 4"), true, true, "Windows 2000 With Service Pack 4"},
        {Version(2, 5, 1, "Service Pack 2"), true, true, "Windows XP Service Pack 2"},
        {Version(2, 4, 0, "Service Pack 6"), true, true, "Windows NT 4.0 with Service Pack 6"},
        {Version(2, 3, 51, ""), true, true, "Windows NT 3.51 with "},
        {Version(2, 5, 2), false, true, "Windows 5.2 "},
        {Version(2, 6, 1), false, true, "Windows 6.1 "},
        {Version(VER_PLATFORM_LINUX, 6, 1), false, false, ""},
    };
    for (const Case& c : cases) {
        bench::AccessPathChoice choice = bench::ChooseAccessPath(c.version);
        const std::string label = std::to_string(c.version.dwPlatformId) + " " + std::to_string(c.version.dwMajorVersion) +
                                  "." + std::to_string(c.version.dwMinorVersion);
        EXPECT_EQ(choice.useDriverToolkit, c.toolkit) << label;
        EXPECT_EQ(choice.hasText, c.hasText) << label;
        EXPECT_EQ(choice.text, AnsiString(c.text)) << label;
    }
}

// On the host itself no Windows text is composed: the edit names the real system.
TEST(VersionDetection, TheHostTakesTheVirtualDevicePathAndNamesItself) {
    kernel::ResetReportedVersion();
    bench::AccessPathChoice choice = bench::DetectAccessPath();
    EXPECT_FALSE(choice.useDriverToolkit);
    EXPECT_EQ(choice.text, AnsiString(kernel::SystemDescription().c_str()));
    kernel::SetReportedVersion(VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 3");
    choice = bench::DetectAccessPath();
    kernel::ResetReportedVersion();
    EXPECT_TRUE(choice.useDriverToolkit);
    EXPECT_EQ(choice.text, AnsiString("Windows XP Service Pack 3"));
}

// pi is taken as 3.14159 and each coordinate truncated, so the needle straight up
// (position 150) lies one pixel left of and above the centre line.
TEST(NeedleTables, EndPointsAtZeroMiddleAndEnd) {
    build_speedo_needle_tables();
    const int speed[3][2] = {{134, 339}, {196, 104}, {260, 339}};
    const int dial1[3][2] = {{108, 586}, {146, 443}, {185, 586}};
    const int positions[3] = {0, 150, 300};
    for (int k = 0; k < 3; ++k) {
        const int i = positions[k];
        EXPECT_EQ(speed_needle_x[i], speed[k][0]) << i;
        EXPECT_EQ(speed_needle_y[i], speed[k][1]) << i;
        EXPECT_EQ(rpm_needle_x[i], speed[k][0] + 380) << i;
        EXPECT_EQ(dial_needle_x[0][i], dial1[k][0]) << i;
        EXPECT_EQ(dial_needle_y[0][i], dial1[k][1]) << i;
        EXPECT_EQ(dial_needle_x[3][i], dial1[k][0] + 690) << i;
    }
    build_eddy_needle_tables();
    for (int k = 0; k < 3; ++k) {
        const int i = positions[k];
        EXPECT_EQ(eddy_needle_points[enSpeed].x[i], speed[k][0]) << i;
        EXPECT_EQ(eddy_needle_points[enRpm].y[i], speed[k][1]) << i;
        EXPECT_EQ(eddy_needle_points[enDial3].x[i], dial1[k][0] + 460) << i;
        EXPECT_EQ(eddy_needle_points[enDial3].y[i], dial1[k][1]) << i;
    }
}

}  // namespace
