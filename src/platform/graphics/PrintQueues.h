#pragma once
// The print queues of the system behind one interface. The printer hands a finished
// document (a PDF file) to a queue and then asks the queue whether it holds its jobs.
// The system's queues are those of the CUPS server the user's settings name (or
// CUPS_SERVER); a test puts queues of its own in their place.
//
// Names and reasons are system text (UTF-8), as the queues give them.
#include <string>
#include <vector>

namespace fw {

struct PrintQueueState {
    bool known = false;      // the queue exists
    bool accepting = true;   // it takes new jobs
    bool paused = false;     // it holds its jobs without printing them
    std::string message;     // what the queue's operator or the printer said, or ""
};

// The answer of a queue to a document: taken, or refused with the queue's reason.
struct PrintSubmission {
    bool taken = false;
    std::string reason;
};

class PrintQueues {
public:
    virtual ~PrintQueues() = default;
    virtual std::vector<std::string> Names() = 0;
    virtual PrintQueueState State(const std::string& queue) = 0;
    // Hands the PDF file `document` to the queue as one job of `copies` copies. The
    // file may be removed once this returns.
    virtual PrintSubmission Submit(const std::string& queue, const std::string& document, const std::string& title,
                                   int copies) = 0;
};

// The queues the printer uses: the system's, or those a test put in their place.
PrintQueues& CurrentPrintQueues();
// Puts `queues` in place of the system's (nullptr: the system's again) and returns
// what was in place before (nullptr for the system's). The caller keeps ownership.
PrintQueues* ReplacePrintQueues(PrintQueues* queues);

}  // namespace fw
