#pragma once
// Print queues of a test in place of the system's while the object lives. Each queue
// answers as a print server does: a queue that is not accepting jobs or whose spool is
// full refuses a document with its reason, a paused one takes it and holds it. The
// documents taken are kept (copied) for the test to look at.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/PrintQueues.h"

namespace testing_support {

class FakePrintQueues final : public fw::PrintQueues {
public:
    struct Queue {
        fw::PrintQueueState state;
        std::string spoolFull;  // the server's reason when its spool takes no more jobs
        std::vector<std::string> jobs;  // the documents taken, as copies
        std::vector<int> copies;
    };

    explicit FakePrintQueues(std::filesystem::path keep) : keep_(std::move(keep)) {
        std::filesystem::create_directories(keep_);
        previous_ = fw::ReplacePrintQueues(this);
    }
    ~FakePrintQueues() override { fw::ReplacePrintQueues(previous_); }
    FakePrintQueues(const FakePrintQueues&) = delete;
    FakePrintQueues& operator=(const FakePrintQueues&) = delete;

    Queue& Add(const std::string& name) {
        Queue& queue = queues_[name];
        queue.state.known = true;
        return queue;
    }
    Queue& operator[](const std::string& name) { return queues_.at(name); }

    std::vector<std::string> Names() override {
        std::vector<std::string> names;
        for (const auto& [name, queue] : queues_) names.push_back(name);
        return names;
    }
    fw::PrintQueueState State(const std::string& name) override {
        const auto found = queues_.find(name);
        return found == queues_.end() ? fw::PrintQueueState{} : found->second.state;
    }
    fw::PrintSubmission Submit(const std::string& name, const std::string& document, const std::string&,
                               int copies) override {
        const auto found = queues_.find(name);
        if (found == queues_.end()) return {false, "The printer or class does not exist."};
        Queue& queue = found->second;
        if (!queue.state.accepting) return {false, "Destination \"" + name + "\" is not accepting jobs."};
        if (!queue.spoolFull.empty()) return {false, queue.spoolFull};
        const std::filesystem::path kept = keep_ / (name + "-" + std::to_string(++taken_) + ".pdf");
        std::filesystem::copy_file(document, kept);
        queue.jobs.push_back(kept.string());
        queue.copies.push_back(copies);
        return {true, ""};
    }

private:
    std::filesystem::path keep_;
    std::map<std::string, Queue> queues_;
    fw::PrintQueues* previous_ = nullptr;
    int taken_ = 0;
};

}  // namespace testing_support
