#pragma once
// What the windowed and the non-windowed widget bases share: the version text, the
// update protocol and the notify events for mouse enter/leave, font and text.
//
// UpdateControlCanvas is the one request every setter makes after a visible
// change: it repaints at once unless the widget is loading (Loaded makes the first
// draw) or inside BeginUpdate/EndUpdate (EndUpdate back to 0 repaints once).
#include "gauges/GvTypes.h"
#include "platform/framework/Controls.h"

namespace gv::detail {

template <class Base>
class GvControlBase : public Base {
public:
    explicit GvControlBase(TComponent* AOwner) : Base(AOwner) {}

    // The family's version text (not stored in form files).
    AnsiString Version() const { return "1.3"; }

    bool Designing() const { return this->ComponentState().Contains(csDesigning); }
    bool Loading() const { return this->IsLoading(); }

    void BeginUpdate() { ++updateCount_; }
    // Takes one off the update counter and asks for an update (which repaints only
    // when the counter is back at 0; the counter is not kept from going below 0).
    void EndUpdate() {
        --updateCount_;
        UpdateControlCanvas();
    }
    int UpdateCount() const { return updateCount_; }

    virtual void UpdateControlCanvas() {
        if (UpdatesAllowed()) this->Repaint();
    }

    // Fills the client area of the control's canvas with Color.
    void ClearClientCanvas() {
        TCanvas* c = this->Canvas();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(this->Color());
        c->FillRect(this->ClientRect());
    }

    TNotifyEvent OnFontChanged;
    TNotifyEvent OnTextChanged;

protected:
    // Stores a changed value and asks for an update.
    template <class T>
    void SetAndRepaint(T& field, const T& value) {
        if (StoreChanged(field, value)) UpdateControlCanvas();
    }

    // Whether an update request may repaint now (not loading, no open batch).
    bool UpdatesAllowed() const { return !Loading() && updateCount_ == 0; }

    // Each runs its event with the control as sender.
    virtual void MouseEnter() {
        if (this->OnMouseEnter) this->OnMouseEnter(this);
    }
    virtual void MouseLeave() {
        if (this->OnMouseLeave) this->OnMouseLeave(this);
    }
    virtual void FontChanged() {
        if (OnFontChanged) OnFontChanged(this);
    }
    virtual void TextChanged() {
        if (OnTextChanged) OnTextChanged(this);
    }

    // The framework's own enter/leave handling only runs the events, which
    // MouseEnter and MouseLeave do here.
    void CMMouseEnter() override { MouseEnter(); }
    void CMMouseLeave() override { MouseLeave(); }
    void CMFontChanged() override {
        Base::CMFontChanged();
        FontChanged();
    }
    void CMTextChanged() override {
        Base::CMTextChanged();
        TextChanged();
    }

private:
    int updateCount_ = 0;
};

}  // namespace gv::detail
