#pragma once
// The smallest and largest size a control may take (its Constraints), in pixels; 0 is
// no limit. Every change of the control's size holds to them: the program's bounds,
// alignment, anchors and, for a window, the user dragging its frame (the window
// manager is given the limits). A limit set past the other side's moves that one
// along (a minimum width above the maximum raises the maximum to it). Changing a limit
// runs OnChange and fits the control at once.
#include <functional>

#include "platform/runtime/Component.h"

class TControl;

class TSizeConstraints : public TPersistent {
public:
    explicit TSizeConstraints(TControl* Control);

    int MaxHeight() const { return maxHeight_; }
    int MaxWidth() const { return maxWidth_; }
    int MinHeight() const { return minHeight_; }
    int MinWidth() const { return minWidth_; }
    // ERangeError for a negative value.
    void SetMaxHeight(int value);
    void SetMaxWidth(int value);
    void SetMinHeight(int value);
    void SetMinWidth(int value);

    // Takes the four limits of another TSizeConstraints (one change).
    void Assign(TPersistent* Source) override;

    // A size brought within the limits.
    int FitWidth(int width) const { return Fit(width, minWidth_, maxWidth_); }
    int FitHeight(int height) const { return Fit(height, minHeight_, maxHeight_); }

    TNotifyEvent OnChange;

protected:
    // Runs OnChange, then fits the control.
    virtual void Change();

private:
    static int Fit(int value, int min, int max);
    // Sets one limit and keeps its counterpart on the right side of it.
    void SetLimit(int& limit, int& counterpart, bool isMax, int value, const char* name);

    TControl* control_;
    int maxHeight_ = 0;
    int maxWidth_ = 0;
    int minHeight_ = 0;
    int minWidth_ = 0;
};

// Asked before a control takes a new size; may change NewWidth and NewHeight, or keep
// the old size (Resize = false).
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
