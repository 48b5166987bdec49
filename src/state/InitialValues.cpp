#include "state/InitialValues.h"

namespace state {
namespace {

struct Kept {
    void* global;
    std::size_t size;
    std::unique_ptr<unsigned char[]> value;
};

// Built on first use, so that the lists of any file may fill it during start.
std::vector<Kept>& AllKept() {
    static std::vector<Kept> kept;
    return kept;
}

}  // namespace

void InitialValues::Keep(void* global, std::size_t size) {
    auto value = std::make_unique<unsigned char[]>(size);
    std::memcpy(value.get(), global, size);
    AllKept().push_back({global, size, std::move(value)});
}

void RestoreInitialValues() {
    for (const Kept& kept : AllKept()) std::memcpy(kept.global, kept.value.get(), kept.size);
}

}  // namespace state
