#pragma once
// A private message bus with the stand-in disk service on it (standin/), for tests of
// the removable media: the bus's address goes into DBUS_SYSTEM_BUS_ADDRESS while it
// runs, and the stand-in logs each call it answers. Both processes are ended when the
// harness goes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace disktest {

// A process of ours, ended (SIGTERM) and waited for when it goes.
class Child {
public:
    Child() = default;
    // Starts argv[0] with its standard output and error into outputFile.
    bool Start(const std::vector<std::string>& argv, const std::string& outputFile) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int failed = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) pid_ = -1;
        return pid_ > 0;
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

private:
    pid_t pid_ = -1;
};

inline std::string Slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Waits up to thirty seconds (a busy machine) for what(); true when it came.
template <class Condition>
bool WaitFor(Condition what) {
    for (int i = 0; i < 3000; ++i) {
        if (what()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return what();
}

// Whether a server listens on the local socket: the file appears when the server
// binds it, a moment before it listens, and a client connecting in that moment is
// refused.
inline bool Listening(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) return false;
    socketPath.copy(address.sun_path, socketPath.size());
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return false;
    const bool connected = connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

inline std::string HelperBeside(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

class PrivateSystemBus {
public:
    explicit PrivateSystemBus(const std::string& folder) : folder_(folder) {
        const std::string socket = folder + "/bus";
        std::ofstream(folder + "/bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>system</type><listen>unix:path="
            << socket
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
               "<allow own=\"*\"/><allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
        address_ = "unix:path=" + socket;
        const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (old) oldAddress_ = old;
        hadAddress_ = old != nullptr;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
        started_ = daemon_.Start({"/usr/bin/dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + folder + "/bus.conf"},
                                 folder + "/bus.out") &&
                   WaitFor([&] { return Listening(socket); });
    }
    ~PrivateSystemBus() {
        if (hadAddress_) setenv("DBUS_SYSTEM_BUS_ADDRESS", oldAddress_.c_str(), 1);
        else unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    bool Started() const { return started_; }
    const std::string& Address() const { return address_; }

    // Starts the stand-in service; the mount folder is what it answers to Mount, and
    // refused the method it refuses ("" for none), label a device's label to begin with
    // ("/dev/sdz1=LABEL", "" for none). True once it serves.
    bool StartService(const std::string& labelLinks, const std::string& mountFolder, const std::string& refused = "",
                      const std::string& label = "") {
        std::vector<std::string> argv{HelperBeside("disk_service_standin"), address_, Log(), labelLinks, mountFolder};
        if (!refused.empty()) argv.insert(argv.end(), {"refuse", refused});
        if (!label.empty()) argv.insert(argv.end(), {"label", label});
        const std::string out = folder_ + "/standin.out";
        service_ = std::make_unique<Child>();
        return service_->Start(argv, out) && WaitFor([&] { return Slurp(out).find("ready") != std::string::npos; });
    }
    std::string Log() const { return folder_ + "/calls.log"; }

private:
    std::string folder_, address_, oldAddress_;
    bool hadAddress_ = false, started_ = false;
    Child daemon_;
    std::unique_ptr<Child> service_;
};

}  // namespace disktest
