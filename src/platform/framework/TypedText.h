#pragma once
// Inside of the framework: a text widget (line edit, plain text edit) that takes what the
// user types, keys or an input method's text, as the program will hold it
// (AsProgramText), so that it shows no character the program reads as '?'. What is
// pasted or dropped is the line edits' validator's (TypingLimit.h) and the memo's.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QString>

#include "platform/framework/QtBridge.h"

namespace fw::detail {

template <class Widget>
class TakesProgramText : public Widget {
protected:
    // The text as the widget takes it; a widget may convert it further.
    virtual QString Typed(const QString& text) const { return AsProgramText(text); }

    void keyPressEvent(QKeyEvent* e) override {
        const QString typed = Typed(e->text());
        if (typed == e->text()) {
            Widget::keyPressEvent(e);
            return;
        }
        QKeyEvent converted(e->type(), e->key(), e->modifiers(), typed, e->isAutoRepeat(), e->count());
        Widget::keyPressEvent(&converted);
        e->setAccepted(converted.isAccepted());
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        const QString typed = Typed(e->commitString());
        if (typed == e->commitString()) {
            Widget::inputMethodEvent(e);
            return;
        }
        QInputMethodEvent converted(e->preeditString(), e->attributes());
        converted.setCommitString(typed, e->replacementStart(), e->replacementLength());
        Widget::inputMethodEvent(&converted);
    }
};

}  // namespace fw::detail
