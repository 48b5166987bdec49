// Writes the settings files the program starts with on a new machine, with the
// program's own writers and defaults, into the folder given:
//
//   vandor_ruva8.ini    the main settings as a freshly started program stores them
//                       (built-in defaults and design texts; measured delay counts
//                       not in use, stored as 0)
//   vandor_display.ini  the live-screen set-up window's design defaults
//   vandor_lookup.ini   the lambda table of a narrow-band oxygen sensor
//   vandor_zovi.ana     the analog channels: lambda sensors on channels 1 and 6,
//                       0 - 5 V inputs on the others, the live screens' lambda scales
//
//     dyno_default_settings <folder>
#include <cstdio>

#include "app/DefaultSettings.h"
#include "platform/runtime/SysUtils.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        app::WriteDefaultSettings(argv[1]);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message.c_str());
        return 1;
    }
    return 0;
}
