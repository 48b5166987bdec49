#pragma once
// An up-down: a pair of arrow buttons that step Position through Min..Max by
// Increment, usually beside an edit (Associate) that shows the position.
//
// - A click on an arrow asks OnChanging (which may refuse the step), steps the
//   position - stopping at the end of the range, or with Wrap jumping to the other
//   end - and runs OnClick with the arrow (btNext: up or right, towards Max). The
//   up and down keys in the associate do the same (ArrowKeys).
//   OnClick runs also when the position stood at the end already. Position set in
//   code runs no event.
// - Position stays within the range; a range with Min above Max runs backwards.
// - With an Associate the up-down sits at its right edge, the edit shows the
//   position (with thousands separators unless Thousands is off), and a number
//   typed into the edit is the position the next step starts from.
#include <memory>

#include "platform/framework/Forms.h"

enum TUDBtnType { btNext, btPrev };
enum TUDAlignButton { udLeft, udRight };
enum TUDOrientation { udHorizontal, udVertical };

using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class QAbstractButton;
namespace fw::detail {
class ArrowKeyWatcher;
}

class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* AOwner);
    ~TUpDown() override;

    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Position() const;
    void SetPosition(int value);
    int Increment() const { return increment_; }
    void SetIncrement(int value) { increment_ = value; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool value) { wrap_ = value; }
    bool Thousands() const { return thousands_; }
    void SetThousands(bool value);
    // The up and down keys in the associate step the position.
    bool ArrowKeys() const { return arrowKeysOn_; }
    void SetArrowKeys(bool value) { arrowKeysOn_ = value; }
    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation value);
    TUDAlignButton AlignButton() const { return alignButton_; }
    void SetAlignButton(TUDAlignButton value);
    TWinControl* Associate() const { return associate_; }
    void SetAssociate(TWinControl* value);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

    // The arrow button of a direction (for the framework and for tests that click it).
    QAbstractButton* ArrowButton(TUDBtnType button) const;

protected:
    // OnChanging decides; true when the step may go ahead.
    virtual bool CanChange();
    // Runs OnClick.
    virtual void Click(TUDBtnType Button);
    using TWinControl::Click;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Step(TUDBtnType button);
    void ShowInAssociate();
    void PlaceBesideAssociate();
    int Clamped(int value) const;
    // The position as the associate's text tells it (the stored one when it does not).
    int AssociatePosition() const;

    int min_ = 0;
    int max_ = 100;
    mutable int position_ = 0;
    int increment_ = 1;
    bool wrap_ = false;
    bool thousands_ = true;
    bool arrowKeysOn_ = true;
    TUDOrientation orientation_ = udVertical;
    TUDAlignButton alignButton_ = udRight;
    TWinControl* associate_ = nullptr;
    std::unique_ptr<fw::detail::ArrowKeyWatcher> arrowKeys_;
};
