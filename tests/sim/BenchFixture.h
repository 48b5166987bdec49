#pragma once
// Connects a free-running simulated bench with a script and settings given as text,
// and disconnects it after the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "sim/BenchConnection.h"

namespace benchtest {

// The message of the exception of class E that `action` ends with; a test failure
// when it ends without one.
template <class E>
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& error) {
        return error.Message.c_str();
    }
    ADD_FAILURE() << "no exception was raised";
    return {};
}

class SimBenchTest : public ::testing::Test {
protected:
    void TearDown() override { sim::DisconnectBench(); }

    sim::SimulatedBench& Connect(const std::string& script, const std::string& settings = "") {
        bench_ = std::make_shared<sim::SimulatedBench>(sim::ParseBenchConfig(settings, "test settings"),
                                                       sim::ParseOperatorScript(script, "test script"));
        sim::ConnectSimulatedBench(bench_);
        return *bench_;
    }

    sim::SimulatedBench& ConnectScenario(const std::string& name, const std::string& settings = "") {
        bench_ = std::make_shared<sim::SimulatedBench>(sim::ParseBenchConfig(settings, "test settings"),
                                                       sim::LoadScenario(name, "/nonexistent"));
        sim::ConnectSimulatedBench(bench_);
        return *bench_;
    }

    std::shared_ptr<sim::SimulatedBench> bench_;
};

}  // namespace benchtest
