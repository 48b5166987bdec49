#pragma once
// The X server's keyboard layout for a test that types letters the US keys lack, as the
// keyboard of a user of those letters has them: a second group beside the US keys
// ("us,ru"), where xdotool finds each letter on a key of its own and presses it.
// Without one, xdotool maps a spare key to each letter for the moment of its press and
// maps it back at once; a program that reads the key after that (a slow one, on a busy
// machine) reads another key or none, and the letter is lost. The layout before comes
// back at the end.
#include <QProcess>
#include <QString>
#include <QStringList>

class KeyboardLayout {
public:
    explicit KeyboardLayout(const QString& layouts) : before_(Query()) {
        holds_ = !before_.layout.isEmpty() && Set({layouts, ""}) && Query().layout == layouts;
    }
    ~KeyboardLayout() {
        if (!before_.layout.isEmpty()) Set(before_);
    }
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

    // The X server has the layout (setxkbmap, of x11-xkb-utils, ran and took).
    bool Holds() const { return holds_; }

private:
    struct Names {
        QString layout, variant;
    };
    static QString Run(const QStringList& arguments, bool* ran = nullptr) {
        QProcess setxkbmap;
        setxkbmap.start("setxkbmap", arguments);
        const bool ended = setxkbmap.waitForFinished(10000) && setxkbmap.exitStatus() == QProcess::NormalExit &&
                           setxkbmap.exitCode() == 0;
        if (ran) *ran = ended;
        return QString::fromLocal8Bit(setxkbmap.readAllStandardOutput());
    }
    // "layout:     us" and "variant:    ..." of the query.
    static Names Query() {
        Names names;
        for (const QString& line : Run({"-query"}).split('\n')) {
            const QString value = line.section(':', 1).trimmed();
            if (line.startsWith("layout:")) names.layout = value;
            if (line.startsWith("variant:")) names.variant = value;
        }
        return names;
    }
    static bool Set(const Names& names) {
        bool ran = false;
        Run({"-layout", names.layout, "-variant", names.variant}, &ran);
        return ran;
    }

    Names before_;
    bool holds_ = false;
};
