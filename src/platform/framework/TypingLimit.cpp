#include "platform/framework/TypingLimit.h"

#include <algorithm>
#include <limits>

#include <QLineEdit>
#include <QValidator>

#include "platform/framework/QtBridge.h"

namespace fw::detail {

namespace {

// Takes what the user typed or pasted as the program holds it, and refuses a text
// longer than maximum (0: no limit); a text set in code passes no validator.
class TypingValidator : public QValidator {
public:
    explicit TypingValidator(QObject* parent) : QValidator(parent) {}
    int maximum = 0;
    // The last text taken was changed to the program's; the line edit then forgets
    // that it was modified, which the edit tells it again.
    mutable bool replaced = false;
    State validate(QString& input, int& caret) const override {
        const QString held = AsProgramText(input);
        if (maximum > 0 && held.size() > maximum) return Invalid;
        if (held != input) {
            caret = std::min(static_cast<int>(AsProgramText(input.left(caret)).size()), static_cast<int>(held.size()));
            input = held;
            replaced = true;
        }
        return Acceptable;
    }
};

}  // namespace

void LimitTyping(QLineEdit* edit, int maxLength) {
    edit->setMaxLength(std::numeric_limits<int>::max());
    auto* validator = const_cast<TypingValidator*>(dynamic_cast<const TypingValidator*>(edit->validator()));
    if (!validator) {
        validator = new TypingValidator(edit);
        edit->setValidator(validator);
        QObject::connect(edit, &QLineEdit::textEdited, validator, [edit, validator] {
            if (!validator->replaced) return;
            validator->replaced = false;
            edit->setModified(true);
        });
    }
    validator->maximum = maxLength > 0 ? maxLength : 0;
}

}  // namespace fw::detail
