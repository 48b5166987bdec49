/*
 * Holds change reports back until the outermost update batch has closed.
 */
#include "gauges/GvPersistent.h"

void TGvPersistent::EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
    Changed();
}

void TGvPersistent::Changed() {
    if (updateCount_ == 0 && OnChange) OnChange(this);
}
