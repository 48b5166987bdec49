#pragma once
// The X server's resource database (the root window's RESOURCE_MANAGER, what xrdb
// loads), set for the life of the object and put back as it was afterwards: the tests'
// stand-in for a desktop's settings such as Xft.dpi. Without an X display it does
// nothing.
//
//     const testsupport::ServerResources desktop("Xft.dpi:\t144\n");
#include <optional>
#include <string>

namespace testsupport {

class ServerResources {
public:
    // The whole database as text; an empty text removes it.
    explicit ServerResources(const std::string& database);
    ~ServerResources();
    ServerResources(const ServerResources&) = delete;
    ServerResources& operator=(const ServerResources&) = delete;

private:
    std::optional<std::string> before_;
};

// The X server's own pixels per inch for its screen, as xdpyinfo reports it (its
// "resolution:" line); 0 when it cannot be had.
int XdpyinfoPixelsPerInch();

}  // namespace testsupport
