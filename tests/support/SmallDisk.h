#pragma once
// A small file system of a test's own (a tmpfs), mounted at a folder while the object
// lives: a disk that fills up after a few kilobytes. Mounting needs root; where the
// test may not mount, Mounted() is false and Why() says why.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace testing_support {

class SmallDisk {
public:
    SmallDisk(const std::string& where, const char* size) : where_(where) {
        std::error_code ignored;
        std::filesystem::create_directories(where_, ignored);
        const std::string options = std::string("size=") + size;
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

private:
    std::string where_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace testing_support
