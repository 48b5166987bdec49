// Entry of the test programs that need no window system.
#include <clocale>

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"
#include "support/ShardEnvironment.h"

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    GiveTheTestsAScratchFolder();
    KeepTheShardToThisProcess();
    return RUN_ALL_TESTS();
}
