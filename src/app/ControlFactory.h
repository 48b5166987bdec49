#pragma once
// Makes the controls of a window built in code: each is owned by the window, placed
// on its parent at its bounds and given its name and its design-time caption, text or
// value. Controls that only label or group others get running names ("Label12").
#include <initializer_list>

#include "platform/framework/Controls.h"
#include "widgets/SpinValue.h"

class TButton;
class TCheckBox;
class TComponent;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TUxSpinEdit;
class TWinControl;

namespace app {

class ControlFactory {
public:
    explicit ControlFactory(TComponent* owner) : owner_(owner) {}

    // Makes a control of any kind with its name, parent and bounds.
    template <class T>
    T* Make(TWinControl* parent, const char* name, int left, int top, int width, int height) {
        T* control = new T(owner_);
        Place(control, parent, name, left, top, width, height);
        return control;
    }

    TLabel* Label(TWinControl* parent, const char* caption, int left, int top, const char* name = nullptr);
    TButton* Button(TWinControl* parent, const char* name, const char* caption, int left, int top, int width,
                    int height = 25);
    TCheckBox* Check(TWinControl* parent, const char* name, const char* caption, int left, int top, int width,
                     bool checked = false);
    TRadioButton* Radio(TWinControl* parent, const char* name, const char* caption, int left, int top, int width,
                        bool checked = false);
    TEdit* Edit(TWinControl* parent, const char* name, const char* text, int left, int top, int width);
    TUxSpinEdit* Spin(TWinControl* parent, const char* name, long double value, long double minValue,
                      long double maxValue, long double increment, int left, int top, int width,
                      TValueType type = vtInt, int decimals = 0);
    TRadioGroup* Group(TWinControl* parent, const char* name, const char* caption,
                       std::initializer_list<const char*> items, int itemIndex, int columns, int left, int top,
                       int width, int height);
    TGroupBox* Box(TWinControl* parent, const char* caption, int left, int top, int width, int height,
                   const char* name = nullptr);
    TPanel* Panel(TWinControl* parent, const char* name, int left, int top, int width, int height);
    // A caption to the left of a control at `top` (the caption sits a little lower so
    // that its text lines up with the control's).
    TLabel* Caption(TWinControl* parent, const char* caption, int left, int top) { return Label(parent, caption, left, top + 3); }

private:
    // A check box or radio button with its caption and state.
    template <class T>
    T* Toggle(TWinControl* parent, const char* name, const char* caption, int left, int top, int width, bool checked);
    void Place(TControl* control, TWinControl* parent, const char* name, int left, int top, int width, int height);
    const char* RunningName(const char* kind, int& counter);

    TComponent* owner_;
    int labels_ = 0;
    int boxes_ = 0;
    char nameBuffer_[32] = {};
};

}  // namespace app
