// Test programs that build windows link this: every modal box must be answered by
// the test (fw::QueueAnswer); a box without an answer, or with one meant for
// another box, fails the running test instead of blocking it. Each test starts with
// an empty answer queue and box log, and with an application that runs (a test of
// Run leaves it terminated); answers a test queued but no box took fail it.
// The application's forms are destroyed while Qt still runs.
#include <string>

#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/ModalAnswers.h"

namespace fw::detail {
struct ApplicationAccess {
    static void Restart() { Application->terminated_ = false; }
};
}  // namespace fw::detail

namespace {

class ModalBoxListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        fw::ClearAnswers();
        fw::ClearShownBoxes();
        fw::detail::ApplicationAccess::Restart();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (fw::PendingAnswers() > 0)
            ADD_FAILURE() << fw::PendingAnswers() << " queued answer(s) left: the boxes they were meant for never came";
        fw::ClearAnswers();
    }
};

class FrameworkEnvironment : public ::testing::Environment {
    void SetUp() override {
        Application->Initialize();
        fw::SetModalMode(fw::ModalMode::Scripted);
        fw::SetUnansweredBoxReporter(
            [](const AnsiString& description) { ADD_FAILURE() << description.str(); });
    }
    void TearDown() override { Application->DestroyForms(); }
};

const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new FrameworkEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalBoxListener);
    return true;
}();

}  // namespace
