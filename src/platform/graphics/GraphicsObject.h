#pragma once
// Base of the pen, brush and font: a persistent object that tells its owner (the
// canvas, a control) when one of its properties changes, through OnChange.
#include <functional>

#include "platform/runtime/Component.h"

class TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange;

protected:
    // Calls OnChange with this object as sender.
    void Changed() {
        if (OnChange) OnChange(this);
    }
};
