#pragma once
// TGvKeyStatus shows and sets the Num Lock, Caps Lock and Scroll Lock keys; with
// MonitorEvents it looks at them every 100 ms and reports a change through OnChange.
// What the desktop does not let a program see or switch (see
// platform/framework/LockKeys.h) stays as the program set it.
//
// TGvStringList holds a list of strings, sorted or not, and passes the list's change
// events on with itself as sender.
#include <cstdint>
#include <memory>

#include "gauges/GvComponent.h"
#include "gauges/GvWindowHandles.h"
#include "platform/runtime/Set.h"
#include "platform/runtime/Strings.h"

enum TGvKeyStateType : std::uint8_t { ksNUM, ksCAPS, ksSCROLL };
using TGvKeyStateTypes = Set<TGvKeyStateType>;

class TGvKeyStatus : public TGvComponent {
public:
    explicit TGvKeyStatus(TComponent* AOwner);
    ~TGvKeyStatus() override;

    TGvKeyStateTypes Keys() const { return keys_; }
    // Switches each key to its state in Value, then OnChange (nothing when unchanged).
    void SetKeys(TGvKeyStateTypes Value);
    bool MonitorEvents() const { return monitorEvents_; }
    void SetMonitorEvents(bool Value);
    // The monitoring timer runs.
    bool Monitoring() const { return timerRunning_; }

    // One look at the keys: Keys takes their state and OnChange fires when it changed.
    void Timer();

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    void UpdateTimer();
    void WndProc(TMessage& Message);

    HWND windowHandle_ = nullptr;
    bool monitorEvents_ = false;
    bool timerRunning_ = false;
    TGvKeyStateTypes keys_;
};

class TGvStringList : public TGvComponent {
public:
    explicit TGvStringList(TComponent* AOwner);
    ~TGvStringList() override;

    TStrings* Strings() const { return items_.get(); }
    void SetStrings(TStrings* Value) { items_->Assign(Value); }
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool Value) { items_->SetSorted(Value); }
    int Count() const { return items_->Count(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Change();
    virtual void Changing();

private:
    std::unique_ptr<TStringList> items_;
};
