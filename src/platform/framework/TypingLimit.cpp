#include "platform/framework/TypingLimit.h"

#include <limits>

#include <QLineEdit>
#include <QValidator>

namespace fw::detail {

namespace {

// Refuses a typed or pasted text longer than maximum (0: no limit); a text set in
// code passes no validator.
class MaxLengthValidator : public QValidator {
public:
    explicit MaxLengthValidator(QObject* parent) : QValidator(parent) {}
    int maximum = 0;
    State validate(QString& input, int&) const override {
        return maximum > 0 && input.size() > maximum ? Invalid : Acceptable;
    }
};

}  // namespace

void LimitTyping(QLineEdit* edit, int maxLength) {
    edit->setMaxLength(std::numeric_limits<int>::max());
    auto* validator = const_cast<MaxLengthValidator*>(dynamic_cast<const MaxLengthValidator*>(edit->validator()));
    if (!validator) {
        validator = new MaxLengthValidator(edit);
        edit->setValidator(validator);
    }
    validator->maximum = maxLength > 0 ? maxLength : 0;
}

}  // namespace fw::detail
