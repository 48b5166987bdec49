#pragma once
// What both libraries' Exec entries do around their work: a null record is a stop
// request for the running operation (it arrives from inside a callback); a record
// of another version is refused; running out of memory is reported, not thrown across
// the library boundary; every operation ends with the end-of-operation report.
#include <atomic>
#include <new>

#include "ziplibs/CallbackChannel.h"
#include "ziplibs/ZipAbi.h"

namespace ziplib {

template <typename Params, typename Work>
int RunOperation(Params& params, bool fromPackLibrary, std::atomic<bool>& stopRequest, Work work) {
    CallbackChannel channel(params.Callback, params.Caller, zipabi::kLibraryVersion, fromPackLibrary,
                            stopRequest);
    if (params.RecordVersion != zipabi::kRecordVersion) {
        channel.Message(zipabi::kErrParams, "parameter record of an unknown version");
        return 0;
    }
    int result = 0;
    try {
        result = work(params, channel);
    } catch (const std::bad_alloc&) {
        channel.Message(zipabi::kErrMemory, "out of memory");
        result = 0;
    }
    channel.EndOfOperation();
    return result;
}

template <typename Params, typename Exec>
int ExecEntry(Params* params, std::atomic<bool>& stopRequest, Exec exec) {
    if (!params) {
        stopRequest = true;
        return 0;
    }
    stopRequest = false;
    int result = exec(*params, stopRequest);
    stopRequest = false;
    return result;
}

}  // namespace ziplib
