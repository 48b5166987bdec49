// Entry of the test programs that build windows, canvases or printers: a headless
// QApplication on the offscreen platform, C number formatting, a fixed UI font.
#include <clocale>

#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

#include "support/ScratchFolder.h"
#include "support/ShardEnvironment.h"

#include "support/QtTestEnvironment.h"

int main(int argc, char** argv) {
    PrepareHeadlessQtEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    GiveTheTestsAScratchFolder();
    KeepTheShardToThisProcess();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // QApplication sets the user's locale; numbers stay C
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    QApplication::setFont(font);
    return RUN_ALL_TESTS();
}
