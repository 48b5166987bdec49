/*
 * Sets the environment Qt reads while its application object is constructed, so it must run before
 * that: a fixed offscreen screen unless another platform is chosen, no scaling, and a runtime
 * directory.
 */
#include "support/QtTestEnvironment.h"

#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <unistd.h>
#include <QtGlobal>

void PrepareHeadlessQtEnvironment() {
    // The offscreen platform named bare gets the tests' screen too (its own is 800 x 600).
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + DYNO_OFFSCREEN_CONFIG);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + "/dyno-runtime-" + QString::number(getuid());
        QDir().mkpath(dir);
        // Set after mkpath, so a directory left by an earlier run is also narrowed to its owner.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
}
