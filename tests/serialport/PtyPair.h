#pragma once
// A pseudo-terminal pair for the serial-port tests: the port opens the terminal side
// (Path()), the test plays the far end of the line on the master side.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/SerialLine.h"
#include "serialport/SerialPort.h"

class PtyPair {
public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            char name[128] = {};
            if (ptsname_r(master_, name, sizeof name) == 0) path_ = name;
        }
    }
    ~PtyPair() {
        if (master_ >= 0) close(master_);
    }
    bool Ok() const { return master_ >= 0 && !path_.empty(); }
    const std::string& Path() const { return path_; }
    int Master() const { return master_; }
    // The line settings the terminal side holds now (as the port's device has them;
    // the master side answers for its terminal, which the port holds exclusively).
    termios TerminalSettings() const {
        termios tio{};
        EXPECT_EQ(tcgetattr(master_, &tio), 0);
        return tio;
    }

    void Send(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<std::size_t>(n);
            else {
                pollfd p{master_, POLLOUT, 0};
                poll(&p, 1, 50);
            }
        }
    }
    // What the port sent, waiting up to `wait` for `count` bytes.
    std::string Receive(std::size_t count, std::chrono::milliseconds wait = std::chrono::seconds(1)) const {
        std::string got;
        auto until = std::chrono::steady_clock::now() + wait;
        while (got.size() < count && std::chrono::steady_clock::now() < until) {
            char buffer[4096];
            ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
            else {
                pollfd p{master_, POLLIN, 0};
                poll(&p, 1, 20);
            }
        }
        return got;
    }

private:
    int master_ = -1;
    std::string path_;
};

// A line whose error counters and modem lines the test sets (a pseudo-terminal keeps
// neither).
struct InjectedLineState {
    std::atomic<uint32_t> frame{0}, brk{0};
    std::atomic<DWORD> modem{0};
};

class InjectedLine : public kernel::SerialLine {
public:
    static std::unique_ptr<kernel::SerialLine> Open(const std::string& name, InjectedLineState* state) {
        return OpenAs(name, [state](int fd) { return new InjectedLine(fd, state); });
    }

protected:
    bool ReadCounters(kernel::SerialCounters& counters) override {
        counters.frame = state_->frame.load();
        counters.brk = state_->brk.load();
        return true;
    }
    bool ReadModemLines(DWORD& status) override {
        status = state_->modem.load();
        return true;
    }

private:
    InjectedLine(int fd, InjectedLineState* state) : SerialLine(fd), state_(state) {}
    ~InjectedLine() override { Close(); }
    InjectedLineState* state_;
};

// A port on an injected line (above).
class InjectedPort : public TSerialPort {
public:
    InjectedPort(const std::string& path, InjectedLineState* state) : TSerialPort(nullptr), state_(state) {
        SetDeviceName(path.c_str());
    }

protected:
    std::unique_ptr<kernel::SerialLine> OpenDevice(const std::string& name) override {
        return InjectedLine::Open(name, state_);
    }

private:
    InjectedLineState* state_;
};
