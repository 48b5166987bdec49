/*
 * Reads and sets a medium's label and formats it through the UDisks2 service on D-Bus. Each public
 * function opens its own Bus, resolves the device path to the service's object and then makes
 * blocking calls on that object; the connection closes when the function returns. Failure texts
 * travel in why: MediumLabel drops them and returns nullopt, while the other two return them, an
 * empty string meaning success. The connection counter is the only state shared between calls.
 */
#include "platform/kernel/DiskService.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

#include <atomic>
#include <cstdlib>

namespace kernel {

namespace {

constexpr const char* kService = "org.freedesktop.UDisks2";
constexpr const char* kManagerPath = "/org/freedesktop/UDisks2/Manager";
constexpr const char* kManager = "org.freedesktop.UDisks2.Manager";
constexpr const char* kBlock = "org.freedesktop.UDisks2.Block";
constexpr const char* kFilesystem = "org.freedesktop.UDisks2.Filesystem";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// Used when DBUS_SYSTEM_BUS_ADDRESS is unset or empty.
constexpr const char* kSystemBusSocket = "unix:path=/run/dbus/system_bus_socket";
// Formatting writes a whole file system: the service may take a while.
constexpr int kFormatTimeoutMs = 5 * 60 * 1000;

QString Text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string Bytes(const QString& s) { return s.toUtf8().toStdString(); }

// One private connection to the system bus for one call of ours, closed after it.
class Bus {
public:
    // Qt hands back the existing connection for a name already in use, so each Bus needs a fresh
    // one; the atomic counter keeps names distinct across threads.
    Bus() : name_(QStringLiteral("dyno-disks-%1").arg(++count_)) {
        const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        connection_ = QDBusConnection::connectToBus(Text(address && *address ? address : kSystemBusSocket), name_);
    }
    ~Bus() {
        // The member has to let go first: disconnectFromBus only drops Qt's entry for the name,
        // and the connection closes once no QDBusConnection object refers to it.
        connection_ = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name_);
    }
    // A copy would disconnect the same name twice.
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // Why the bus cannot be used, or empty.
    std::string Problem() const {
        if (connection_.isConnected()) return {};
        return "the system's message bus (D-Bus) cannot be reached (" + Bytes(connection_.lastError().message()) + ")";
    }

    // Calls method; false with why when the service is missing or refuses.
    bool Call(const QString& path, const char* interface, const char* method, const QList<QVariant>& arguments,
              QDBusMessage& reply, std::string& why, int timeoutMs = -1) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
        call.setArguments(arguments);
        // Blocks the calling thread until the reply or the timeout; -1 takes Qt's default. A
        // timeout or a lost connection also comes back as an error message, so the type check
        // below covers them.
        reply = connection_.call(call, QDBus::Block, timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
        const QString error = reply.errorName();
        // Both names mean that nobody owns the service's bus name, which the user is told apart
        // from a refused request.
        if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
            error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            why = "the desktop's disk service (udisks2) is not running on the system's message bus";
        else
            why = "the disk service (udisks2) refused " + std::string(method) + ": " + Bytes(reply.errorMessage());
        return false;
    }

private:
    static std::atomic<int> count_;
    QString name_;
    // A placeholder that is not connected; the constructor body replaces it once the address is
    // known.
    QDBusConnection connection_{QString()};
};

std::atomic<int> Bus::count_{0};

// The UDisks2 methods called here take a dictionary of options as their last argument, even when
// there is nothing to set.
QVariantMap NoOptions() { return {}; }

// The service's object for a block device, or empty with why (the bus, the service
// or the device missing).
QString DeviceObject(Bus& bus, const std::string& device, std::string& why) {
    why = bus.Problem();
    if (!why.empty()) return {};
    QVariantMap spec;
    spec.insert(QStringLiteral("path"), Text(device));
    QDBusMessage reply;
    if (!bus.Call(kManagerPath, kManager, "ResolveDevice", {spec, NoOptions()}, reply, why)) return {};
    QList<QDBusObjectPath> objects;
    if (!reply.arguments().isEmpty()) {
        // Qt delivers the array of object paths still packed as a QDBusArgument, so it has to be
        // streamed into a typed list.
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        list >> objects;
    }
    // The service can answer successfully with no match, so an empty list needs its own message.
    if (objects.isEmpty()) {
        why = "the disk service (udisks2) does not know the device " + device;
        return {};
    }
    return objects.constFirst().path();
}

}  // namespace

std::optional<std::string> MediumLabel(const std::string& device) {
    Bus bus;
    std::string why;
    const QString object = DeviceObject(bus, device, why);
    // Callers can tell failure from a blank label: nullopt means the label could not be read, an
    // empty string that the service reported it as empty.
    if (object.isEmpty()) return std::nullopt;
    QDBusMessage reply;
    if (!bus.Call(object, kProperties, "Get", {QString::fromLatin1(kBlock), QStringLiteral("IdLabel")}, reply, why) ||
        reply.arguments().isEmpty())
        return std::nullopt;
    // Properties.Get wraps its result in a D-Bus variant, so the value is unwrapped twice before
    // its type can be checked.
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return Bytes(value.toString());
}

std::string SetMediumLabel(const std::string& device, const std::string& label) {
    Bus bus;
    std::string why;
    const QString object = DeviceObject(bus, device, why);
    if (object.isEmpty()) return why;
    QDBusMessage reply;
    if (!bus.Call(object, kFilesystem, "SetLabel", {Text(label), NoOptions()}, reply, why)) return why;
    return {};
}

std::string FormatMedium(const std::string& device, const std::string& fileSystem, const std::string& label,
                         const std::string& folder) {
    Bus bus;
    std::string why;
    const QString object = DeviceObject(bus, device, why);
    if (object.isEmpty()) return why;
    QDBusMessage reply;
    // The file system must be out of use before it is rewritten. A refusal here returns with the
    // contents still untouched.
    if (!bus.Call(object, kFilesystem, "Unmount", {NoOptions()}, reply, why)) return why;
    QVariantMap options;
    options.insert(QStringLiteral("label"), Text(label));
    // Only this call gets the long timeout. If it fails, the medium is left unmounted, since
    // nothing mounts it again.
    if (!bus.Call(object, kBlock, "Format", {Text(fileSystem), options}, reply, why, kFormatTimeoutMs)) return why;
    // From here on the old contents are gone, so an error text from this function does not mean
    // that the disk is unchanged.
    if (!bus.Call(object, kFilesystem, "Mount", {NoOptions()}, reply, why)) return why;
    const std::string mountedAt = reply.arguments().isEmpty() ? std::string() : Bytes(reply.arguments().constFirst().toString());
    // UDisks2 usually names the mount point after the label, so a new label can move the medium to
    // another folder. The comparison is by exact text: "/media/A" and "/media/A/" count as
    // different, and a reply without a path is reported as a mismatch with a non-empty folder.
    if (mountedAt != folder)
        return "the disk was formatted, but the system mounted it at " + mountedAt + " instead of " + folder;
    return {};
}

}  // namespace kernel
