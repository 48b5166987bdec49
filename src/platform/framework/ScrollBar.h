#pragma once
// A scroll bar on its own (a Qt scroll bar underneath).
//
// - Position lies within Min..Max; PageSize is the share of the range one view
//   shows (the thumb's length), so the user can drag the thumb to Max-PageSize+1 at
//   the most. The arrows step by SmallChange, a click beside the thumb by
//   LargeChange.
// - OnChange runs whenever Position changes: by the user or by code (also when a
//   new Min or Max moves it), but not while the window is loading.
// - A range with Max below Min, or a PageSize beyond the range, raises
//   EInvalidOperation and leaves the scroll bar as it was.
#include "platform/framework/ControlTypes.h"
#include "platform/framework/Forms.h"

class QScrollBar;

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    ~TScrollBar() override;

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind value);
    int Position() const { return position_; }
    void SetPosition(int value) { SetParams(value, min_, max_); }
    int Min() const { return min_; }
    void SetMin(int value) { SetParams(position_, value, max_); }
    int Max() const { return max_; }
    void SetMax(int value) { SetParams(position_, min_, value); }
    // Sets the three at once (Position is held within the new range).
    void SetParams(int APosition, int AMin, int AMax);
    int PageSize() const { return pageSize_; }
    void SetPageSize(int value);
    int SmallChange() const { return smallChange_; }
    void SetSmallChange(int value);
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int value);

    TNotifyEvent OnChange;

    // The Qt scroll bar (for the framework and for tests that drive it).
    QScrollBar* Bar() const;

protected:
    // Runs OnChange.
    virtual void Change();
    void Loaded() override;

private:
    void ApplyRange();
    void UserMoved(int value);

    TScrollBarKind kind_ = sbHorizontal;
    int position_ = 0;
    int min_ = 0;
    int max_ = 100;
    int pageSize_ = 0;
    int smallChange_ = 1;
    int largeChange_ = 1;
    int applying_ = 0;
};
