// The session bus the program's start leaves to the bus library: none is launched
// where the environment names none and none listens at the user's standard place.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/framework/SessionBus.h"

namespace {

// Sets (or removes) an environment variable for one test and puts it back after.
class EnvironmentVariable {
public:
    // The old text is copied before setenv runs, since the pointer getenv gave may not hold after
    // it. A variable that was not set leaves old_ empty, and the destructor then removes the
    // variable instead of setting it to an empty text.
    EnvironmentVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// Keeps a variable that is not set (nullopt) apart from one set to an empty text.
std::optional<std::string> Address() {
    const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A unix socket listening at path (closed with the object).
class ListeningSocket {
public:
    explicit ListeningSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy() writes no closing null; the zeroed structure and the one byte held back provide
        // it.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        listening_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     listen(fd_, 1) == 0;
    }
    // Closing ends the listening, but the socket's file stays until the temporary folder is
    // removed.
    ~ListeningSocket() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time.
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool Listening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

// What the test prepares at "bus" in the runtime folder; NoRuntimeFolder removes XDG_RUNTIME_DIR
// itself.
enum class AtStandardPlace { NoRuntimeFolder, Nothing, PlainFile, ListeningBus };

struct Case {
    const char* what;
    // The address in the environment before the call; nullopt removes the variable.
    std::optional<std::string> named;
    AtStandardPlace place;
    std::optional<std::string> expected;  // the address afterwards
};

TEST(SessionBus, IsTurnedOffOnlyWhereNoneIsNamedAndNoneListens) {
    const Case cases[] = {
        {"nothing named, no runtime folder", std::nullopt, AtStandardPlace::NoRuntimeFolder, "disabled:"},
        {"nothing named, an empty runtime folder", std::nullopt, AtStandardPlace::Nothing, "disabled:"},
        {"nothing named, a plain file where the bus would listen", std::nullopt, AtStandardPlace::PlainFile,
         "disabled:"},
        {"nothing named, the user's bus listening", std::nullopt, AtStandardPlace::ListeningBus, std::nullopt},
        {"a bus named", "unix:path=/run/user/1000/bus", AtStandardPlace::Nothing, "unix:path=/run/user/1000/bus"},
        {"a bus named, the user's bus listening too", "unix:abstract=/tmp/dbus-x", AtStandardPlace::ListeningBus,
         "unix:abstract=/tmp/dbus-x"},
    };
    // Each case builds its own folder, socket and variables. They go in reverse order at the end
    // of the pass, so the environment is restored before the socket closes and the folder
    // disappears.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A runtime folder with a name beyond ASCII, as a user's may be.
        QTemporaryDir runtime(QDir::tempPath() + QString::fromUtf8("/laufzeit-\u00fc-XXXXXX"));
        ASSERT_TRUE(runtime.isValid());
        const std::string folder = QFile::encodeName(runtime.path()).toStdString();
        const std::string bus = folder + "/bus";
        // Declared outside the branch, so that the socket still listens when the function under
        // test looks for it.
        std::optional<ListeningSocket> listening;
        if (c.place == AtStandardPlace::ListeningBus) {
            listening.emplace(bus);
            ASSERT_TRUE(listening->Listening());
        } else if (c.place == AtStandardPlace::PlainFile) {
            QFile file(QFile::decodeName(bus.c_str()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const EnvironmentVariable runtimeFolder(
            "XDG_RUNTIME_DIR",
            c.place == AtStandardPlace::NoRuntimeFolder ? std::nullopt : std::optional<std::string>(folder));
        const EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", c.named);

        const bool told = fw::detail::KeepToExistingSessionBus();

        EXPECT_EQ(Address(), c.expected);
        // True is expected just where the call itself had to set an address: none was named
        // before, yet one is there now. With the user's bus listening, none is there afterwards
        // and the answer is false.
        EXPECT_EQ(told, !c.named && c.expected.has_value());
    }
}

}  // namespace
