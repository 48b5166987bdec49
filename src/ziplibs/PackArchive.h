#pragma once
// The pack library's work: add files or a memory block to an archive (stored or
// deflated, replacing, updating or freshening entries of the same name), delete
// entries, and pack one memory block into another. An archive is always rebuilt in a
// temporary file that replaces the old archive only when it is complete.
#include <atomic>

#include "ziplibs/ZipAbi.h"

namespace ziplib {

// Returns the number of files handled (0 when nothing was done).
int PackExec(zipabi::ZipParams& params, std::atomic<bool>& stopRequest);

}  // namespace ziplib
