#pragma once
// A text box of several lines (a Qt plain-text edit underneath).
//
// Lines is the memo's text as a list of lines, bound to the widget: reading it reads
// what the memo shows, editing it edits the memo (each edit runs OnChange). A text
// that ends with a line break has no empty last line in Lines; Lines->Add puts a
// line break after the line it adds. Text joins lines with CR LF.
//
// - OnChange runs after every change of the text, typed or set in code (not while
//   the window is loading).
// - WordWrap (on by default) breaks lines at the memo's width.
// - ScrollBars shows the chosen scroll bars at all times (ssNone: none).
// - WantReturns (on) lets Return start a new line; off, Return is left to the
//   window's default button. WantTabs (off) lets Tab move the focus.
// - A press inside the chosen text starts a new choice there (the text is not dragged
//   away), and ends in OnMouseUp like any other.
#include <memory>

#include "platform/framework/ControlTypes.h"
#include "platform/framework/Forms.h"

class QPlainTextEdit;
class TStrings;

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;

    TStrings* Lines() const;
    void SetLines(TStrings* value);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool value) { wantReturns_ = value; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool value);

    bool Modified() const;
    void SetModified(bool value);
    void Clear();
    void SelectAll();

    TNotifyEvent OnChange;

    // The Qt widget (for the framework and for tests that type into it).
    QPlainTextEdit* TextEdit() const;

protected:
    AnsiString GetText() const override;
    void CMTextChanged() override;
    void ApplyWidgetFont() override;
    void ApplyWidgetColor() override;
    void ApplyWidgetBiDiMode() override;
    bool WantsKey(WORD Key, TShiftState Shift) const override;
    // Runs OnChange.
    virtual void Change();

private:
    class TMemoStrings;
    void ApplyTextOption();

    std::unique_ptr<TMemoStrings> lines_;
    bool readOnly_ = false;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
    TAlignment alignment_ = taLeftJustify;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
};
