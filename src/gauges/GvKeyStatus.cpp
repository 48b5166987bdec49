/*
 * Holds two components: one tracks the lock keys, the other wraps a string list. Monitoring runs
 * through a window of the component's own: SetMonitorEvents starts a timer, WndProc receives its
 * messages and calls Timer, and Timer compares the keys with keys_ and calls Changed on a
 * difference. SetKeys goes the other way, from keys_ out to the keyboard. The string list
 * component relays its inner list's events.
 */
#include "gauges/GvKeyStatus.h"

#include "gauges/GvTimer.h"
#include "platform/framework/Application.h"
#include "platform/framework/LockKeys.h"
#include "platform/framework/PublishedTypes.h"

namespace {
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kPeriodMs = 100;

// Paired by index with kStates: the loops in Timer and SetKeys use one i for both arrays, so their
// order must agree.
constexpr fw::LockKey kLockKeys[] = {fw::LockKey::Num, fw::LockKey::Caps, fw::LockKey::Scroll};
constexpr TGvKeyStateType kStates[] = {ksNUM, ksCAPS, ksSCROLL};
}  // namespace

namespace {

const bool kKeyStatusPublished = fw::PublishOnFirstUse([] {
    using K = TGvKeyStatus;
    const TTypeInfo* key = MakeEnumTypeInfo("TGvKeyStateType", {"ksNUM", "ksCAPS", "ksSCROLL"});
    fw::Publish<K, TComponent>("TGvKeyStatus")
        .Enum("Keys", MakeSetTypeInfo("TGvKeyStateTypes", key), &K::Keys, &K::SetKeys, 0)
        .Boolean("MonitorEvents", &K::MonitorEvents, &K::SetMonitorEvents, false)
        .InOrder({"Keys", "MonitorEvents"})
        .Creatable();
    using L = TGvStringList;
    fw::Publish<L, TComponent>("TGvStringList")
        .Object("Strings", StringsClassInfo(), &L::Strings, &L::SetStrings)
        .Boolean("Sorted", &L::Sorted, &L::SetSorted, false)
        .InOrder({"Strings", "Sorted"})
        .Creatable();
    return true;
});

}  // namespace

TGvKeyStatus::TGvKeyStatus(TComponent* AOwner) : TGvComponent(AOwner) {
    windowHandle_ = Vi_AllocateHWnd([this](TMessage& m) { WndProc(m); });
}

TGvKeyStatus::~TGvKeyStatus() {
    monitorEvents_ = false;
    // With monitorEvents_ false this just stops the timer, which has to happen before its window
    // is released.
    UpdateTimer();
    Vi_DeallocateHWnd(windowHandle_);
}

void TGvKeyStatus::UpdateTimer() {
    KillTimer(windowHandle_, kTimerId);
    timerRunning_ = false;
    if (!monitorEvents_) return;
    if (SetTimer(windowHandle_, kTimerId, kPeriodMs) == 0) throw EOutOfResources("Out of resources.");
    timerRunning_ = true;
}

void TGvKeyStatus::SetMonitorEvents(bool Value) {
    if (monitorEvents_ == Value) return;
    monitorEvents_ = Value;
    UpdateTimer();
}

void TGvKeyStatus::WndProc(TMessage& Message) {
    if (Message.Msg != WM_TIMER) {
        Message.Result = DefWindowProc(windowHandle_, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    // Errors, including those from an OnChange handler, are reported here rather than thrown out
    // of the window procedure.
    try {
        Timer();
    } catch (...) {
        Application->HandleException(this);
    }
    Message.Result = 0;
}

void TGvKeyStatus::Timer() {
    // Where the desktop shows nothing, the keys stay as the program set them.
    if (!fw::LockKeysVisible()) return;
    TGvKeyStateTypes state;
    for (int i = 0; i < 3; ++i)
        if (fw::LockKeyOn(kLockKeys[i])) state << kStates[i];
    if (ComponentState().Contains(csDesigning) || state == keys_) return;
    keys_ = state;
    Changed();
}

void TGvKeyStatus::SetKeys(TGvKeyStateTypes Value) {
    if (Value == keys_) return;
    // Stored before the switching, so once the keys have followed, the next look by Timer finds no
    // difference and OnChange is not repeated.
    keys_ = Value;
    for (int i = 0; i < 3; ++i) {
        const bool on = Value.Contains(kStates[i]);
        if (fw::LockKeyOn(kLockKeys[i]) != on) fw::SetLockKey(kLockKeys[i], on);
    }
    Changed();
}

void TGvKeyStatus::Changed() {
    if (OnChange) OnChange(this);
}

TGvStringList::TGvStringList(TComponent* AOwner) : TGvComponent(AOwner), items_(std::make_unique<TStringList>()) {
    items_->OnChange = [this](TObject*) { Change(); };
    items_->OnChanging = [this](TObject*) { Changing(); };
}

TGvStringList::~TGvStringList() {
    // The list is about to go, and its handlers refer to this component.
    items_->OnChange = nullptr;
    items_->OnChanging = nullptr;
}

void TGvStringList::Change() {
    if (OnChange) OnChange(this);
}

void TGvStringList::Changing() {
    if (OnChanging) OnChanging(this);
}
