#pragma once
// Base of the widgets' property objects (palettes, bevels, 3-D text, ...): every
// change is reported through OnChange, which the owning widget wires to a repaint;
// changes between BeginUpdate and EndUpdate are reported once, at EndUpdate.
#include <functional>

#include "platform/runtime/Component.h"

class TGvPersistent : public TPersistent {
public:
    TNotifyEvent OnChange;

    void BeginUpdate() { ++updateCount_; }
    // Ends a batch and reports it (also when the batch changed nothing).
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

protected:
    // Calls OnChange unless a batch is open.
    void Changed();

    // Stores value when it differs and reports the change.
    template <class T, class V>
    void Store(T& field, const V& value) {
        if (field == value) return;
        field = value;
        Changed();
    }

    // Copies from a source of class T inside one batch; any other source goes to
    // the framework's Assign (which refuses it).
    template <class T, class Copy>
    void AssignFrom(TPersistent* Source, Copy copy) {
        auto* source = dynamic_cast<T*>(Source);
        if (!source) {
            TPersistent::Assign(Source);
            return;
        }
        BeginUpdate();
        try {
            copy(*source);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }

private:
    int updateCount_ = 0;
};
