// The serial port list their published properties in their order, inherited
// ones in their places (see support/PublishedOrder.h).
#include <gtest/gtest.h>

#include "serialport/SerialPort.h"
#include "support/PublishedOrder.h"

namespace {

// clang-format off
const std::vector<PublishedOrderRow>& Table() {
    static const std::vector<PublishedOrderRow> table = {
        {"TSerialPort", Maker<TSerialPort>(),
         {"About", "Active", "BaudRate", "BufferSizes", "Characters", "DataBits", "DeviceName", "FlowControl",
          "LineErrors", "ModemStatus", "Options", "Parity", "PriorityClass", "StopBits", "SynchronizeEvents",
          "Timeouts"}},
    };
    return table;
}
// clang-format on

TEST(PublishedOrder, EveryComponentListsItsPropertiesInItsOrder) { ExpectPublishedInOrder(Table()); }

}  // namespace
