// The system's print queues through the CUPS library: the queues from the server's list
// of destinations, a queue's state from its attributes, a document handed over as a
// print file.
#include "platform/graphics/PrintQueues.h"

#include <cups/cups.h>


namespace fw {
namespace {

// The server the environment names now (CUPS_SERVER, the user's client settings),
// not the one the library fixed at its first call.
int AskServer(cups_dest_t** dests) {
    cupsSetServer(nullptr);
    return cupsGetDests2(CUPS_HTTP_DEFAULT, dests);
}

// The server's destinations, freed with the list.
class Destinations {
public:
    Destinations() : count_(AskServer(&dests_)) {}
    ~Destinations() { cupsFreeDests(count_, dests_); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    int Count() const { return count_; }
    const cups_dest_t& At(int k) const { return dests_[k]; }
    // "queue" or "queue/instance".
    const cups_dest_t* Find(const std::string& name) const {
        const std::size_t slash = name.find('/');
        const std::string queue = name.substr(0, slash);
        const std::string instance = slash == std::string::npos ? std::string() : name.substr(slash + 1);
        return cupsGetDest(queue.c_str(), instance.empty() ? nullptr : instance.c_str(), count_, dests_);
    }

private:
    cups_dest_t* dests_ = nullptr;
    int count_;
};

// The state of a printer or class ("printers", "classes") as the server holds it now:
// its answer, or nullptr when there is none.
ipp_t* AskAttributes(const char* kind, const std::string& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/%s/%s", kind,
                     name.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const kWanted[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
    return cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");  // frees the request
}

class CupsQueues final : public PrintQueues {
public:
    std::vector<std::string> Names() override {
        const Destinations dests;
        std::vector<std::string> names;
        for (int k = 0; k < dests.Count(); ++k) {
            const cups_dest_t& dest = dests.At(k);
            names.push_back(dest.instance != nullptr ? std::string(dest.name) + "/" + dest.instance : dest.name);
        }
        return names;
    }

    PrintQueueState State(const std::string& queue) override {
        PrintQueueState state;
        cupsSetServer(nullptr);
        const std::string name = queue.substr(0, queue.find('/'));
        ipp_t* response = nullptr;
        for (const char* kind : {"printers", "classes"}) {
            response = AskAttributes(kind, name);
            if (response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) break;
            ippDelete(response);
            response = nullptr;
        }
        if (response == nullptr) return state;
        state.known = true;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            state.accepting = ippGetBoolean(a, 0) != 0;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            state.paused = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
            const char* message = ippGetString(a, 0, nullptr);
            state.message = message != nullptr ? message : "";
        }
        ippDelete(response);
        return state;
    }

    PrintSubmission Submit(const std::string& queue, const std::string& document, const std::string& title,
                           int copies) override {
        const Destinations dests;
        PrintSubmission result;
        const cups_dest_t* dest = dests.Find(queue);
        if (dest == nullptr) {
            result.reason = "the printer is not known to the print service";
            return result;
        }
        cups_option_t* options = nullptr;
        const int count = cupsAddOption("copies", std::to_string(copies).c_str(), 0, &options);
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, document.c_str(), title.c_str(), count, options);
        cupsFreeOptions(count, options);
        result.taken = job > 0;
        if (!result.taken) {
            const char* why = cupsLastErrorString();
            result.reason = why != nullptr && *why != '\0' ? why : "the print service gave no reason";
        }
        return result;
    }
};

PrintQueues*& Replacement() {
    static PrintQueues* queues = nullptr;
    return queues;
}

}  // namespace

PrintQueues& CurrentPrintQueues() {
    static CupsQueues system;
    PrintQueues* replaced = Replacement();
    return replaced != nullptr ? *replaced : system;
}

PrintQueues* ReplacePrintQueues(PrintQueues* queues) {
    PrintQueues* before = Replacement();
    Replacement() = queues;
    return before;
}

}  // namespace fw
