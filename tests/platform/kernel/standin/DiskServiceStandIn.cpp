// A stand-in for the desktop's disk service (udisks2) on a private bus, for the tests
// of the drive calls: it answers the calls they make, writes each to a log, and keeps
// the labels it sets or formats as the system lists them (links named by label) and as
// its own (Block's property IdLabel).
//
//   disk_service_standin <bus address> <log file> <label links folder> <mount folder>
//                        [refuse <method>] [label <device>=<label>]...
//
// Devices are "/dev/<name>", objects /org/freedesktop/UDisks2/block_devices/<name>; Mount
// answers with the mount folder given. A method named after "refuse" fails as the
// service fails when the user may not do it; "label" gives a device's label to begin
// with. Prints "ready" when it serves.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

const QString kBlockDevices = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");

// The link name udev gives a label: \x and two hex digits for a blank or a slash.
QString LinkName(const QString& label) {
    QString name;
    for (QChar c : label)
        name += c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\')
                    ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                    : QString(c);
    return name;
}

QVariantMap MapOf(const QVariant& argument) {
    QVariantMap map;
    argument.value<QDBusArgument>() >> map;
    return map;
}

class DiskService : public QDBusVirtualObject {
public:
    DiskService(QString log, QString links, QString mountFolder, QString refused, std::map<QString, QString> labels)
        : log_(std::move(log)), links_(std::move(links)), mountFolder_(std::move(mountFolder)),
          refused_(std::move(refused)), labels_(std::move(labels)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString method = message.member();
        const QString device = QStringLiteral("/dev/") + message.path().mid(kBlockDevices.size());
        const QList<QVariant> args = message.arguments();
        if (method == refused_) {
            Log(method + QStringLiteral(" refused"));
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorized"),
                                                     QStringLiteral("Not authorized to perform operation")));
            return true;
        }
        QList<QVariant> reply;
        if (method == QLatin1String("ResolveDevice")) {
            const QString path = MapOf(args.value(0)).value(QStringLiteral("path")).toString();
            Log(method + QLatin1Char(' ') + path);
            QList<QDBusObjectPath> objects;
            if (path.startsWith(QLatin1String("/dev/")))
                objects << QDBusObjectPath(kBlockDevices + path.mid(5));
            reply << QVariant::fromValue(objects);
        } else if (method == QLatin1String("SetLabel")) {
            Log(method + QLatin1Char(' ') + device + QLatin1Char(' ') + args.value(0).toString());
            Relabel(device, args.value(0).toString());
        } else if (method == QLatin1String("Format")) {
            const QString label = MapOf(args.value(1)).value(QStringLiteral("label")).toString();
            Log(method + QLatin1Char(' ') + device + QLatin1Char(' ') + args.value(0).toString() + QLatin1Char(' ') + label);
            Relabel(device, label);
        } else if (method == QLatin1String("Get") && args.value(1).toString() == QLatin1String("IdLabel")) {
            Log(method + QLatin1Char(' ') + device + QStringLiteral(" IdLabel"));
            reply << QVariant::fromValue(QDBusVariant(labels_[device]));
        } else if (method == QLatin1String("Unmount")) {
            Log(method + QLatin1Char(' ') + device);
        } else if (method == QLatin1String("Mount")) {
            Log(method + QLatin1Char(' ') + device);
            reply << mountFolder_;
        } else {
            return false;
        }
        connection.send(message.createReply(reply));
        return true;
    }

private:
    void Log(const QString& line) {
        QFile file(log_);
        if (!file.open(QIODevice::Append | QIODevice::Text)) return;
        QTextStream(&file) << line << '\n';
    }
    void Relabel(const QString& device, const QString& label) {
        labels_[device] = label;
        namespace fs = std::filesystem;
        std::error_code error;
        for (fs::directory_iterator it(links_.toStdString(), error), end; !error && it != end; it.increment(error))
            if (fs::read_symlink(it->path(), error).string() == device.toStdString()) fs::remove(it->path(), error);
        if (!label.isEmpty())
            fs::create_symlink(device.toStdString(), (QDir(links_).filePath(LinkName(label))).toStdString(), error);
    }

    QString log_, links_, mountFolder_, refused_;
    std::map<QString, QString> labels_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString refused;
    std::map<QString, QString> labels;
    bool understood = argc >= 5 && argc % 2 == 1;
    for (int i = 5; understood && i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]), value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == QLatin1String("refuse")) refused = value;
        else if (option == QLatin1String("label") && value.contains(QLatin1Char('=')))
            labels[value.section(QLatin1Char('='), 0, 0)] = value.section(QLatin1Char('='), 1);
        else understood = false;
    }
    if (!understood) {
        std::fprintf(stderr, "usage: %s <bus> <log> <label links> <mount folder> [refuse <method>] [label <device>=<label>]...\n", argv[0]);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("standin"));
    DiskService service(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]), refused, std::move(labels));
    if (!bus.isConnected() ||
        !bus.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), &service, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.UDisks2"))) {
        std::fprintf(stderr, "cannot serve on %s\n", argv[1]);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
