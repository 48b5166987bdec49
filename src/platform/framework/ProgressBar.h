#pragma once
// A progress bar: a bar filled from Min to Position out of Min..Max.
//
// Setting Min above Max (or Max below Min) moves the other limit along; Position is
// held within the limits (while loading, once the loading ends). The three values are
// published ("Min", "Max", "Position"), so code that only knows the control by its
// published names can drive it.
#include <cstdint>

#include "platform/framework/Controls.h"

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    ~TProgressBar() override;

    // The bar's published class (for code that registers classes by reference).
    static const struct TClassInfo* ClassInfo();

    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Position() const { return position_; }
    void SetPosition(int value);

protected:
    void Loaded() override;

private:
    // Hands the values to the bar; in a loop that runs no events the bar is repainted
    // at once, at most every 16 ms (and always at either limit).
    void ShowValues();

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    std::int64_t shownAt_ = 0;
};
