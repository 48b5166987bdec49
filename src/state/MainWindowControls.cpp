/*
 * Defines the pointer to the main window's record and gathers its ten channel boxes, channel 1 at
 * index 0.
 */
#include "state/MainWindowControls.h"

TForm1Controls* Form1Controls = nullptr;

namespace state {

std::array<TCheckBox*, 10> ChannelButtons(const TForm1Controls& c) {
    return {c.channel1button, c.channel2button, c.channel3button, c.channel4button, c.channel5button,
            c.channel6button, c.channel7button, c.channel8button, c.channel9button, c.channel10button};
}

}  // namespace state
