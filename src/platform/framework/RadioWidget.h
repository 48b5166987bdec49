#pragma once
// Inside of the framework: the Qt radio button under radio buttons and radio
// groups. Radio buttons that share a parent widget exclude each other as usual (and
// the arrow keys move between them), but a click only asks the control (clicked),
// which then checks the button, and code may uncheck every button of a group.
#include <functional>
#include <utility>

#include <QRadioButton>

namespace fw::detail {

class RadioWidget : public QRadioButton {
public:
    explicit RadioWidget(std::function<void()> clicked, QWidget* parent = nullptr)
        : QRadioButton(parent), clicked_(std::move(clicked)) {}

    // Shows the state; unchecking the checked button of a group is allowed too.
    void SetState(bool on) {
        if (on || !isChecked()) {
            setChecked(on);
            return;
        }
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
    }

protected:
    void nextCheckState() override { clicked_(); }

private:
    std::function<void()> clicked_;
};

}  // namespace fw::detail
