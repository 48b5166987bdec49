// A test run in shards (CTest runs a program's cases in several processes, each told
// its shard through the environment) must not hand its shard to the programs a test
// starts: a test that runs its own program again to play a second copy would have its
// one case filtered out there. GoogleTest has chosen this process's cases before the
// program starts, so the shard variables go then.
#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

class ShardEnvironmentListener : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"}) unsetenv(name);
    }
};

inline void KeepTheShardToThisProcess() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShardEnvironmentListener);
}
