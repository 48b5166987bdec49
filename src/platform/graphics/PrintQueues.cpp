// The system's print queues through the CUPS library: the queues from the server's list
// of destinations, a queue's state from its attributes, a document handed over as a
// print file. The library is loaded at the first use of a queue, not with the program:
// with its own libraries it costs a program's start some 15 ms it would spend on nothing
// when nothing is printed.
#include "platform/graphics/PrintQueues.h"

#include <dlfcn.h>

#include <cups/cups.h>

#include <string>
#include <type_traits>

namespace fw {
namespace {

// The library's functions this file calls, found when the library is first needed.
struct CupsLibrary {
    // True only when the library opened and every function below was found; check it before
    // calling through a pointer, since the pointers may be null otherwise.
    bool loaded = false;
    std::string problem;  // why it could not be loaded
    // decltype takes each signature from the CUPS header without referring to the function itself,
    // so calls are type-checked while the program needs no link to the library.
    decltype(&::cupsSetServer) cupsSetServer = nullptr;
    decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsGetDest) cupsGetDest = nullptr;
    decltype(&::httpAssembleURIf) httpAssembleURIf = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::ippNewRequest) ippNewRequest = nullptr;
    decltype(&::ippAddString) ippAddString = nullptr;
    decltype(&::ippAddStrings) ippAddStrings = nullptr;
    decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
    decltype(&::ippGetStatusCode) ippGetStatusCode = nullptr;
    decltype(&::ippDelete) ippDelete = nullptr;
    decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
    decltype(&::ippGetBoolean) ippGetBoolean = nullptr;
    decltype(&::ippGetInteger) ippGetInteger = nullptr;
    decltype(&::ippGetString) ippGetString = nullptr;
    decltype(&::cupsAddOption) cupsAddOption = nullptr;
    decltype(&::cupsPrintFile2) cupsPrintFile2 = nullptr;
    decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
};

// The static is filled once, by the first caller, and the outcome stays: after a failed load later
// calls report the same problem and do not try again.
const CupsLibrary& Cups() {
    static const CupsLibrary library = [] {
        CupsLibrary l;
        // RTLD_NOW resolves the library's symbols here, so a missing dependency shows as a load
        // failure and not in the middle of a print job; RTLD_LOCAL keeps its symbols out of the
        // lookup of other libraries.
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            l.problem = why != nullptr ? why : "libcups.so.2 cannot be loaded";
            return l;
        }
        // Looks up one symbol and casts it to the type of the pointer it fills. Only the first
        // missing name is kept as the problem.
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (function == nullptr && l.problem.empty()) l.problem = std::string("libcups.so.2 has no ") + name;
        };
        find(l.cupsSetServer, "cupsSetServer");
        find(l.cupsGetDests2, "cupsGetDests2");
        find(l.cupsFreeDests, "cupsFreeDests");
        find(l.cupsGetDest, "cupsGetDest");
        find(l.httpAssembleURIf, "httpAssembleURIf");
        find(l.ippPort, "ippPort");
        find(l.ippNewRequest, "ippNewRequest");
        find(l.ippAddString, "ippAddString");
        find(l.ippAddStrings, "ippAddStrings");
        find(l.cupsDoRequest, "cupsDoRequest");
        find(l.ippGetStatusCode, "ippGetStatusCode");
        find(l.ippDelete, "ippDelete");
        find(l.ippFindAttribute, "ippFindAttribute");
        find(l.ippGetBoolean, "ippGetBoolean");
        find(l.ippGetInteger, "ippGetInteger");
        find(l.ippGetString, "ippGetString");
        find(l.cupsAddOption, "cupsAddOption");
        find(l.cupsPrintFile2, "cupsPrintFile2");
        find(l.cupsFreeOptions, "cupsFreeOptions");
        find(l.cupsLastErrorString, "cupsLastErrorString");
        // One missing function makes the whole library count as not loaded, so callers need a
        // single test and not one per function.
        l.loaded = l.problem.empty();
        return l;  // the library stays loaded for the program's life
    }();
    return library;
}

// Why the print service cannot be asked ("" when it can).
std::string LibraryProblem() {
    return Cups().loaded ? std::string() : "the print service's library cannot be loaded: " + Cups().problem;
}

// The server the environment names now (CUPS_SERVER, the user's client settings),
// not the one the library fixed at its first call.
int AskServer(cups_dest_t** dests) {
    Cups().cupsSetServer(nullptr);
    return Cups().cupsGetDests2(CUPS_HTTP_DEFAULT, dests);
}

// The server's destinations, freed with the list.
class Destinations {
public:
    Destinations() : count_(Cups().loaded ? AskServer(&dests_) : 0) {}
    ~Destinations() {
        if (dests_ != nullptr) Cups().cupsFreeDests(count_, dests_);
    }
    // A copy would free the same list a second time.
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    int Count() const { return count_; }
    const cups_dest_t& At(int k) const { return dests_[k]; }
    // "queue" or "queue/instance".
    const cups_dest_t* Find(const std::string& name) const {
        // "office/draft" looks for instance "draft" of "office"; plain "office" has no slash, so
        // substr takes the whole name and the instance is passed as null. The result points into
        // the list and lives only as long as this object.
        const std::size_t slash = name.find('/');
        const std::string queue = name.substr(0, slash);
        const std::string instance = slash == std::string::npos ? std::string() : name.substr(slash + 1);
        return Cups().cupsGetDest(queue.c_str(), instance.empty() ? nullptr : instance.c_str(), count_, dests_);
    }

private:
    // Must stay declared before count_: members are initialised in this order, and count_'s
    // initialiser fills dests_ through AskServer. The other way round, the nullptr here would
    // overwrite the list just fetched.
    cups_dest_t* dests_ = nullptr;
    int count_;
};

// The state of a printer or class ("printers", "classes") as the server holds it now:
// its answer, or nullptr when there is none.
ipp_t* AskAttributes(const char* kind, const std::string& name) {
    char uri[HTTP_MAX_URI];
    Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", Cups().ippPort(),
                            "/%s/%s", kind, name.c_str());
    ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const kWanted[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message"};
    // The 3 is the number of entries in kWanted and must change with it.
    Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
    return Cups().cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");  // frees the request
}

// Keeps no data of its own: each call asks the server afresh, so a queue added or paused meanwhile
// is seen at the next call.
class CupsQueues final : public PrintQueues {
public:
    std::vector<std::string> Names() override {
        const Destinations dests;
        std::vector<std::string> names;
        for (int k = 0; k < dests.Count(); ++k) {
            const cups_dest_t& dest = dests.At(k);
            // Joins the name and instance in the form that Destinations::Find takes apart again.
            // The strings are copies, as the list is freed on return.
            names.push_back(dest.instance != nullptr ? std::string(dest.name) + "/" + dest.instance : dest.name);
        }
        return names;
    }

    // Without the library or a good answer the default state goes back, with known false; that
    // means "could not be found out" as much as "no such queue".
    PrintQueueState State(const std::string& queue) override {
        PrintQueueState state;
        if (!Cups().loaded) return state;
        Cups().cupsSetServer(nullptr);
        // The state belongs to the queue, not to an instance of it, so "office/draft" asks about
        // "office".
        const std::string name = queue.substr(0, queue.find('/'));
        ipp_t* response = nullptr;
        // A name may be a single printer or a class of printers, which have different URI paths,
        // so the second is tried when the first gives no good answer.
        for (const char* kind : {"printers", "classes"}) {
            response = AskAttributes(kind, name);
            // Successful IPP codes run from 0 up to this one; anything above is an error answer,
            // which is freed before the next try.
            if (response != nullptr && Cups().ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) break;
            Cups().ippDelete(response);
            response = nullptr;
        }
        if (response == nullptr) return state;
        state.known = true;
        // An attribute the server leaves out keeps the default from PrintQueueState, so a silent
        // server counts as accepting and not paused.
        if (ipp_attribute_t* a = Cups().ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            state.accepting = Cups().ippGetBoolean(a, 0) != 0;
        if (ipp_attribute_t* a = Cups().ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            state.paused = Cups().ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        if (ipp_attribute_t* a = Cups().ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
            const char* message = Cups().ippGetString(a, 0, nullptr);
            // Copied into the state because the text belongs to the response, which is deleted
            // below.
            state.message = message != nullptr ? message : "";
        }
        Cups().ippDelete(response);
        return state;
    }

    PrintSubmission Submit(const std::string& queue, const std::string& document, const std::string& title,
                           int copies) override {
        PrintSubmission result;
        result.reason = LibraryProblem();
        if (!result.reason.empty()) return result;
        const Destinations dests;
        const cups_dest_t* dest = dests.Find(queue);
        if (dest == nullptr) {
            result.reason = "the printer is not known to the print service";
            return result;
        }
        cups_option_t* options = nullptr;
        // Starting from 0 options and a null list, the call allocates the list and returns its new
        // length; both are needed again to free it.
        const int count = Cups().cupsAddOption("copies", std::to_string(copies).c_str(), 0, &options);
        const int job =
            Cups().cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, document.c_str(), title.c_str(), count, options);
        Cups().cupsFreeOptions(count, options);
        // A job id is positive; 0 means that the job was not created.
        result.taken = job > 0;
        if (!result.taken) {
            const char* why = Cups().cupsLastErrorString();
            result.reason = why != nullptr && *why != '\0' ? why : "the print service gave no reason";
        }
        return result;
    }
};

// Returns a reference to the pointer, so the same function serves for reading and for setting it.
// The pointer does not own its target, which must outlive its use.
PrintQueues*& Replacement() {
    static PrintQueues* queues = nullptr;
    return queues;
}

}  // namespace

PrintQueues& CurrentPrintQueues() {
    // Building this object does not load the library; the first call of one of its methods does.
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
