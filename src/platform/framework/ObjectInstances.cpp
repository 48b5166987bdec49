// Object instances: a fixed table of plain window procedures, one per slot, each of
// which looks up the method its slot holds. Making an instance takes a free slot and
// hands out that slot's procedure; freeing it empties the slot again.
#include <array>
#include <cstddef>
#include <mutex>
#include <utility>

#include "platform/framework/Application.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/WindowHandles.h"
#include "platform/runtime/SysUtils.h"

namespace {

constexpr std::size_t kSlots = kMaxObjectInstances;

struct InstanceSlot {
    bool used = false;
    TWndMethod method;
};

struct InstanceTable {
    std::mutex lock;
    std::array<InstanceSlot, kSlots> entries;
};

InstanceTable& Instances() {
    static InstanceTable* table = new InstanceTable;  // a call may come during static destruction
    return *table;
}

LRESULT CallSlot(std::size_t slot, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWndMethod method;
    {
        InstanceTable& t = Instances();
        std::lock_guard guard(t.lock);
        method = t.entries[slot].method;  // a copy: the method may free its own instance
    }
    if (!method) return 0;
    TMessage message{msg, wParam, lParam, 0};
    fw::detail::Guarded(Application, [&] { method(message); });
    return message.Result;
}

template <std::size_t Slot>
LRESULT SlotProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallSlot(Slot, msg, wParam, lParam);
}

template <std::size_t... Slot>
constexpr std::array<WNDPROC, kSlots> SlotProcs(std::index_sequence<Slot...>) {
    return {&SlotProc<Slot>...};
}

constexpr std::array<WNDPROC, kSlots> kSlotProcs = SlotProcs(std::make_index_sequence<kSlots>{});

}  // namespace

WNDPROC MakeObjectInstance(TWndMethod Method) {
    InstanceTable& t = Instances();
    std::lock_guard guard(t.lock);
    for (std::size_t i = 0; i < kSlots; ++i) {
        InstanceSlot& slot = t.entries[i];
        if (slot.used) continue;
        slot.used = true;
        slot.method = std::move(Method);
        return kSlotProcs[i];
    }
    throw Exception("No window procedure is free: " + AnsiString(kMaxObjectInstances) +
                    " object instances are in use");
}

void FreeObjectInstance(WNDPROC ObjectInstance) {
    if (ObjectInstance == nullptr) return;
    InstanceTable& t = Instances();
    TWndMethod released;  // destroyed outside the lock: its captures may make instances
    {
        std::lock_guard guard(t.lock);
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (kSlotProcs[i] != ObjectInstance) continue;
            released = std::move(t.entries[i].method);
            t.entries[i] = InstanceSlot{};
            return;
        }
    }
}
