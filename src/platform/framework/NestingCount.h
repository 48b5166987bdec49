#pragma once
// Inside of the framework: counts a control's own changes for their duration, so
// that the handlers of its widget's signals can tell them from the user's.
//
//     NestingCount quiet(quiet_);   // quiet_ > 0 until the end of the scope
namespace fw::detail {

class NestingCount {
public:
    explicit NestingCount(int& depth) : depth_(depth) { ++depth_; }
    ~NestingCount() { --depth_; }
    NestingCount(const NestingCount&) = delete;
    NestingCount& operator=(const NestingCount&) = delete;

private:
    int& depth_;
};

}  // namespace fw::detail
