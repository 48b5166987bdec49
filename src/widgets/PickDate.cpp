/*
 * Lets the user pick a date on a month grid, either in a window dropped down from an edit or in a
 * modal dialog. Both windows build their controls in code and leave the chosen date in the
 * calendar: buttons and keys move that date, the calendar's OnChange rewrites the title, and
 * GetValue or GetDate reads the result back. Scaling to the screen happens in the functions that
 * create the windows, not in the constructors. The functions at the end configure a dialog, run it
 * modally and change the caller's variable after mrOk alone.
 */
#include "widgets/PickDate.h"

#include <algorithm>
#include <memory>

#include "platform/framework/Application.h"
#include "platform/framework/Screen.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Resources.h"
#include "images/BitmapUtils.h"
#include "utilities/DateUtil.h"
#include "images/UxResources.h"

// Read each time a drop-down calendar is constructed, so a change affects the ones made
// afterwards.
TPoint PopupCalendarSize{187, 124};

namespace {

// The picture and the library text number of one stepping button.
struct StepLook {
    const char* bitmap;
    int hint;
};

// Indexed by TCalendarStep, so the rows must keep the order of that enumeration. The text numbers
// do not run in sequence and cannot be computed from the index.
const StepLook kSteps[4] = {{"PREV2", 61259}, {"PREV1", 61258}, {"NEXT1", 61260}, {"NEXT2", 61261}};

// The texts of the library's string table; a hint shows the part before "|".

AnsiString ShortHint(const AnsiString& hint) {
    // Pos counts from 1 and gives 0 when there is no bar. For "Next|Next month" it gives 5, and
    // the first 4 characters, "Next", remain.
    const int bar = hint.Pos("|");
    return bar > 0 ? hint.SubString(1, bar - 1) : hint;
}

// Makes one button that belongs to owner and sits on parent. The fields of bounds are used as
// left, top, width and height, not as four edges: {12, -1, 14, 14} is a button 14 wide that starts
// at 12.
TUxTimerSpeedButton* MakeStepButton(TComponent* owner, TWinControl* parent, TCalendarStep step, TRect bounds) {
    auto* button = new TUxTimerSpeedButton(owner);
    button->SetBounds(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    // This bitmap is freed on return, while the button lives on with its owner.
    std::unique_ptr<TBitmap> picture(MakeBitmap(kSteps[step].bitmap));
    button->SetGlyph(picture.get());
    button->SetHint(ShortHint(ux::LibraryText(kSteps[step].hint)));
    button->SetParent(parent);
    return button;
}

void ApplyHints(TUxTimerSpeedButton* const (&buttons)[4], TStrings* hints) {
    if (!hints) return;
    // At most four lines count. An empty list gives -1 and the loop does not run; with two lines
    // just the two previous buttons change. These hints are set whole, without the cut at the bar.
    const int last = std::min(hints->Count() - 1, 3);
    for (int i = 0; i <= last; ++i) {
        const AnsiString hint = hints->Strings(i);
        if (!hint.IsEmpty()) buttons[i]->SetHint(hint);
    }
}

// Gives the full month name and the year, such as "March, 2024"; both windows use it, so their
// titles agree.
AnsiString MonthTitle(TDateTime date) { return FormatDateTime("MMMM, YYYY", date); }

// The stepping button repeats by default and has the flat-edged look; the dialog shows
// its calendar and title by name.
const bool kPickDatePublished = [] {
    using B = TUxTimerSpeedButton;
    fw::Publish<B, TUxSpeedButton>("TUxTimerSpeedButton")
        .Boolean("AllowTimer", &B::AllowTimer, &B::SetAllowTimer, true)
        .Enum("Style", ButtonStyleTypeInfo(), &B::Style, &B::SetStyle, bsWin31)
        .Creatable();
    using D = TSelectDateDlg;
    fw::Publish<D, TWinControl>("TSelectDateDlg")
        .Object("Calendar", MakeClassTypeInfo("TUxCalendar"), &D::Calendar)
        .Object("TitleLabel", MakeClassTypeInfo("TLabel"), &D::TitleLabel);
    // The value itself carries nothing; it gives the constant an initializer, and running that
    // initializer is what registers the classes.
    return true;
}();

}  // namespace

void SetCalendarFont(TFont* AFont) { AssignMessageFont(AFont); }

TUxTimerSpeedButton::TUxTimerSpeedButton(TComponent* AOwner) : TUxSpeedButton(AOwner) {
    // The style and the timer setting repeat the defaults published above, so change both places
    // together.
    SetStyle(bsWin31);
    SetAllowTimer(true);
    SetControlStyle(ControlStyle() << csReplicatable);
}

// --- The drop-down calendar

TPopupCalendar::TPopupCalendar(TComponent* AOwner) : TPopupWindow(AOwner) {
    fourDigitYear_ = FourDigitYear;
    // The size has to be set before the top panel is made, because the panel's width and the
    // places of the right-hand buttons follow from it.
    SetHeight(std::max(PopupCalendarSize.y, 120));
    SetWidth(std::max(PopupCalendarSize.x, 180));
    SetColor(clBtnFace);
    SetCalendarFont(Font());
    auto* ownerControl = dynamic_cast<TControl*>(AOwner);
    // Follows the owner's hint setting; an owner that is no control, or none at all, turns hints
    // on.
    SetShowHint(ownerControl ? ownerControl->ShowHint() : true);

    auto* back = new TPanel(this);
    back->SetParent(this);
    back->SetAlign(alClient);
    back->SetBevelOuter(bvRaised);
    back->SetParentColor(true);

    auto* top = new TPanel(this);
    top->SetParent(back);
    top->SetAlign(alTop);
    top->SetBounds(0, 0, Width() - 4, 18);
    top->SetBevelOuter(bvNone);
    top->SetParentColor(true);

    calendar_ = new TLocCalendar(this);
    calendar_->SetParent(back);
    calendar_->SetAlign(alClient);
    // TitleUpdate writes to title_, which is null until the label is made further down, so the
    // calendar's date must not be changed in between.
    calendar_->OnChange = [this](TObject*) { TitleUpdate(); };
    calendar_->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
        CalendarMouseUp(Button, Shift, X, Y);
    };

    // The two right-hand buttons are measured back from this width. The title starts at 29 and
    // ends at w - 29, which leaves 3 pixels to the inner button on either side.
    const int w = top->Width();
    buttons_[csPrevYear] = MakeStepButton(this, top, csPrevYear, {-1, -1, 14, 14});
    buttons_[csPrevMonth] = MakeStepButton(this, top, csPrevMonth, {12, -1, 14, 14});
    buttons_[csNextMonth] = MakeStepButton(this, top, csNextMonth, {w - 26, -1, 14, 14});
    buttons_[csNextYear] = MakeStepButton(this, top, csNextYear, {w - 13, -1, 14, 14});
    buttons_[csPrevYear]->OnClick = [this](TObject*) { calendar_->PrevYear(); };
    buttons_[csPrevMonth]->OnClick = [this](TObject*) { calendar_->PrevMonth(); };
    buttons_[csNextMonth]->OnClick = [this](TObject*) { calendar_->NextMonth(); };
    buttons_[csNextYear]->OnClick = [this](TObject*) { calendar_->NextYear(); };

    title_ = new TLabel(this);
    title_->SetAutoSize(false);
    title_->SetBounds(29, 1, w - 58, 14);
    title_->SetAlignment(taCenter);
    // Drawn on its panel's colour: a see-through label here keeps a white patch
    // behind a changed title.
    title_->SetParentColor(true);
    title_->SetParent(top);
    title_->OnDblClick = [this](TObject*) { calendar_->SetCalendarDate(Today()); };
    TitleUpdate();
}

void TPopupCalendar::TitleUpdate() { title_->SetCaption(MonthTitle(calendar_->CalendarDate())); }

// Accepts the day under a plain left click. Row 0 and cells without text accept nothing, and a
// click with Shift, Ctrl or Alt leaves the window open.
void TPopupCalendar::CalendarMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button != mbLeft || Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
    int col = 0, row = 0;
    calendar_->MouseToCell(X, Y, col, row);
    if (row > 0 && col >= 0 && !calendar_->CellText(col, row).IsEmpty()) CloseUp(true);
}

Variant TPopupCalendar::GetValue() { return Variant::FromDate(calendar_->CalendarDate()); }

// Sorts the start value into three cases: blank, text and a real date. Whatever raises an
// Exception on the way ends at today, so the edit's text can be passed in unchecked.
void TPopupCalendar::SetValue(const Variant& Value) {
    try {
        AnsiString shown = Value.IsNull() || Value.IsEmpty() ? AnsiString() : VarToStr(Value);
        shown = shown.Trim();
        AnsiString bare;
        // Drops the separators to recognise an edit mask that was not filled in. With "." as
        // separator, "  .  .    " is trimmed to ".  .", loses its dots and is blank, so today is
        // shown instead of a failed conversion.
        for (int i = 1; i <= shown.Length(); ++i) {
            if (shown[i] != DateSeparator) bare += shown[i];
        }
        if (bare.Trim().IsEmpty()) calendar_->SetCalendarDate(Today());
        else if (Value.IsText()) calendar_->SetCalendarDate(StrToDateFmt(ShortDateFormat, shown));
        else calendar_->SetCalendarDate(CutTime(Value.AsDate()));
    } catch (const Exception&) {
        calendar_->SetCalendarDate(Today());
    }
    // Called for every outcome, so the title does not depend on whether setting the date raised
    // OnChange.
    TitleUpdate();
}

// Page Up and Page Down are handled here and set to 0 to mark them as used. Other keys go on to
// the calendar, which moves its own cursor.
void TPopupCalendar::PopupKeyDown(WORD& Key, TShiftState Shift) {
    switch (Key) {
    case VK_PRIOR:
        if (Shift.Contains(ssCtrl)) calendar_->PrevYear();
        else calendar_->PrevMonth();
        Key = 0;
        break;
    case VK_NEXT:
        if (Shift.Contains(ssCtrl)) calendar_->NextYear();
        else calendar_->NextMonth();
        Key = 0;
        break;
    default: calendar_->KeyDown(Key, Shift); break;
    }
}

void TPopupCalendar::PopupKeyPress(char& Key) {
    // Enter (13) and Escape (27) are kept from the calendar and stay in Key for the caller.
    if (Key != 0 && Key != 13 && Key != 27) calendar_->KeyPress(Key);
}

TPopupCalendar* CreatePopupCalendar(TComponent* AOwner) {
    // The smart pointer frees the window if scaling raises; release then hands it to the caller.
    auto popup = std::make_unique<TPopupCalendar>(AOwner);
    // Without an owner, or at design time, the window keeps its unscaled size. ParentFont is set
    // first, so that the calendar follows its parent's font when the window's font is assigned
    // anew.
    if (AOwner && !AOwner->ComponentState().Contains(csDesigning) && ScaleForScreen(popup.get())) {
        popup->Calendar()->SetParentFont(true);
        SetCalendarFont(popup->Font());
    }
    return popup.release();
}

void SetupPopupCalendar(TWinControl* PopupCalendar, TDayOfWeekName AStartOfWeek, TDaysOfWeek AWeekends,
                        TColor AWeekendColor, TStrings* BtnHints, bool FourDigitYear) {
    auto* popup = dynamic_cast<TPopupCalendar*>(PopupCalendar);
    if (!popup) return;
    popup->SetFourDigitYear(FourDigitYear);
    if (TLocCalendar* calendar = popup->Calendar()) {
        calendar->SetStartOfWeek(AStartOfWeek);
        calendar->SetWeekendColor(AWeekendColor);
        calendar->SetWeekends(AWeekends);
    }
    TUxTimerSpeedButton* const buttons[4] = {popup->StepButton(csPrevYear), popup->StepButton(csPrevMonth),
                                             popup->StepButton(csNextMonth), popup->StepButton(csNextYear)};
    ApplyHints(buttons, BtnHints);
}

// --- The date dialog

TSelectDateDlg::TSelectDateDlg(TComponent* AOwner) : TForm(AOwner) {
    // Brackets the whole construction; EndLoading at the end must be reached to close it.
    BeginLoading();
    SetCaption(ux::LibraryText(61262));
    SetBorderStyle(bsToolWindow);
    SetBorderIcons({biSystemMenu});
    SetClientWidth(222);
    SetClientHeight(154);
    SetCalendarFont(Font());
    SetColor(clBtnFace);
    SetPosition(poScreenCenter);
    SetShowHint(true);
    // Lets FormKeyDown see a key before the focused grid does.
    SetKeyPreview(true);

    auto* top = new TPanel(this);
    // The three panels fill the client height of 154: 22 on top, 111 in the middle and 21 below. A
    // change to one has to be made up in another.
    top->SetBounds(0, 0, 222, 22);
    top->SetAlign(alTop);
    top->SetBevelInner(bvLowered);
    top->SetParentColor(true);
    top->SetParent(this);
    title_ = new TLabel(this);
    title_->SetAutoSize(false);
    title_->SetBounds(35, 4, 152, 14);
    title_->SetAlignment(taCenter);
    title_->Font()->SetColor(clBlue);
    title_->Font()->SetStyle(TFontStyles{fsBold});
    // Drawn on its panel's colour: a see-through label here keeps a white patch
    // behind a changed title.
    title_->SetParentColor(true);
    title_->SetParent(top);
    title_->OnDblClick = [this](TObject* Sender) { TopPanelDblClick(Sender); };
    // Each pair overlaps by one pixel (3 + 16 = 19 against 18) and so shares an edge. The pairs
    // keep 3 pixels to the sides and leave 34 to 188 for the title.
    buttons_[csPrevYear] = MakeStepButton(this, top, csPrevYear, {3, 3, 16, 16});
    buttons_[csPrevMonth] = MakeStepButton(this, top, csPrevMonth, {18, 3, 16, 16});
    buttons_[csNextMonth] = MakeStepButton(this, top, csNextMonth, {188, 3, 16, 16});
    buttons_[csNextYear] = MakeStepButton(this, top, csNextYear, {203, 3, 16, 16});
    buttons_[csPrevYear]->OnClick = [this](TObject* Sender) { PrevYearBtnClick(Sender); };
    buttons_[csPrevMonth]->OnClick = [this](TObject* Sender) { PrevMonthBtnClick(Sender); };
    buttons_[csNextMonth]->OnClick = [this](TObject* Sender) { NextMonthBtnClick(Sender); };
    buttons_[csNextYear]->OnClick = [this](TObject* Sender) { NextYearBtnClick(Sender); };

    auto* bottom = new TPanel(this);
    bottom->SetBounds(0, 133, 222, 21);
    bottom->SetAlign(alBottom);
    bottom->SetBevelInner(bvNone);
    bottom->SetBevelOuter(bvNone);
    bottom->SetParentColor(true);
    bottom->SetParent(this);
    ok_ = new TButton(this);
    ok_->SetBounds(0, 0, 112, 21);
    ok_->SetCaption("OK");
    ok_->SetModalResult(mrOk);
    ok_->SetParent(bottom);
    cancel_ = new TButton(this);
    cancel_->SetBounds(111, 0, 111, 21);
    cancel_->SetCaption("Cancel");
    cancel_->SetModalResult(mrCancel);
    cancel_->SetCancel(true);
    cancel_->SetParent(bottom);

    auto* middle = new TPanel(this);
    middle->SetBounds(0, 22, 222, 111);
    middle->SetAlign(alClient);
    middle->SetBevelInner(bvLowered);
    middle->SetParentColor(true);
    middle->SetParent(this);
    calendar_ = new TUxCalendar(this);
    calendar_->SetBounds(2, 2, 218, 113);
    calendar_->SetAlign(alClient);
    calendar_->SetColor(clWhite);
    calendar_->SetUseCurrentDate(false);
    calendar_->SetParent(middle);
    // Connected after title_ exists, since CalendarChange writes to it.
    calendar_->OnChange = [this](TObject* Sender) { CalendarChange(Sender); };
    calendar_->OnDblClick = [this](TObject* Sender) { CalendarDblClick(Sender); };

    OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
    calendar_->SetCalendarDate(Today());
    CalendarChange(calendar_);
    SetActiveControl(calendar_);
    EndLoading();
}

void TSelectDateDlg::SetDate(TDateTime Date) {
    try {
        // Replaced before the calendar sees it, so NullDate and invalid values take the normal
        // path with today's date.
        if (Date == NullDate || !ValidDate(Date)) Date = Today();
        calendar_->SetCalendarDate(CutTime(Date));
        CalendarChange(calendar_);
    } catch (const Exception&) {
        calendar_->SetCalendarDate(Today());
    }
}

void TSelectDateDlg::TopPanelDblClick(TObject*) { SetDate(Today()); }
void TSelectDateDlg::PrevYearBtnClick(TObject*) { calendar_->PrevYear(); }
void TSelectDateDlg::NextYearBtnClick(TObject*) { calendar_->NextYear(); }
void TSelectDateDlg::PrevMonthBtnClick(TObject*) { calendar_->PrevMonth(); }
void TSelectDateDlg::NextMonthBtnClick(TObject*) { calendar_->NextMonth(); }
void TSelectDateDlg::CalendarChange(TObject*) { title_->SetCaption(MonthTitle(calendar_->CalendarDate())); }
void TSelectDateDlg::CalendarDblClick(TObject*) { SetModalResult(mrOk); }

// Turns the dialog's keys into month and year steps or a modal result. Keys not listed return
// early with Key intact and reach the grid.
void TSelectDateDlg::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_RETURN: SetModalResult(mrOk); break;
    case VK_ESCAPE: SetModalResult(mrCancel); break;
    case VK_TAB:
        // An exact comparison: Shift alone steps back, while Tab with any other combination,
        // Ctrl+Shift included, steps forward.
        if (Shift == TShiftState{ssShift}) calendar_->PrevMonth();
        else calendar_->NextMonth();
        break;
    case VK_NEXT:
        if (ctrl) calendar_->NextYear();
        else calendar_->NextMonth();
        break;
    case VK_PRIOR:
        if (ctrl) calendar_->PrevYear();
        else calendar_->PrevMonth();
        break;
    default: return;
    }
    // The key is spent here: the grid would otherwise move its cursor a page as well.
    Key = 0;
    title_->Repaint();
}

namespace {

// The dialog is owned by the returned pointer and destroyed when the caller's function ends,
// although Application is its owner too. Scaling changes the size, so the dialog is centred again
// afterwards.
std::unique_ptr<TSelectDateDlg> MakeDateDialog(const AnsiString& caption) {
    auto dialog = std::make_unique<TSelectDateDlg>(Application);
    if (!caption.IsEmpty()) dialog->SetCaption(caption);
    if (ScaleForScreen(dialog.get())) {
        dialog->Calendar()->SetParentFont(true);
        SetCalendarFont(dialog->Font());
        CentreOnScreen(dialog.get());
    }
    return dialog;
}

}  // namespace

// Date supplies the start value and is written after OK alone; any other way of closing leaves it
// as it was.
bool SelectDate(TDateTime& Date, const AnsiString& DlgCaption, TDayOfWeekName AStartOfWeek, TDaysOfWeek AWeekends,
                TColor AWeekendColor, TStrings* BtnHints) {
    std::unique_ptr<TSelectDateDlg> dialog = MakeDateDialog(DlgCaption);
    TUxCalendar* calendar = dialog->Calendar();
    calendar->SetStartOfWeek(AStartOfWeek);
    calendar->SetWeekends(AWeekends);
    calendar->SetWeekendColor(AWeekendColor);
    TUxTimerSpeedButton* const buttons[4] = {dialog->StepButton(csPrevYear), dialog->StepButton(csPrevMonth),
                                             dialog->StepButton(csNextMonth), dialog->StepButton(csNextYear)};
    ApplyHints(buttons, BtnHints);
    dialog->SetDate(Date);
    if (dialog->ShowModal() != mrOk) return false;
    Date = dialog->GetDate();
    return true;
}

bool SelectDateStr(AnsiString& StrDate, const AnsiString& DlgCaption, TDayOfWeekName AStartOfWeek,
                   TDaysOfWeek AWeekends, TColor AWeekendColor, TStrings* BtnHints) {
    TDateTime date = NullDate;
    // Text that does not parse and text that gives NullDate both start at today. StrDate itself is
    // rewritten after acceptance only, so a cancelled dialog keeps even unreadable text.
    if (!TryStrToDateFmt(ShortDateFormat, StrDate, date) || date == NullDate) date = Today();
    if (!SelectDate(date, DlgCaption, AStartOfWeek, AWeekends, AWeekendColor, BtnHints)) return false;
    StrDate = FormatDateTime(ShortDateFormat, date);
    return true;
}

// Tries below the edit, then above, and returns below if above would start off the screen; the one
// pixel makes the borders overlap. An edit at (100, 700) of 80 x 20 with a 222 x 180 dialog on a
// screen 768 high: 719 + 180 is too low, so top becomes 700 - 180 + 1 = 521. Left would be 100 +
// 80 - 222 = -42, so it falls back to the edit's 100.
TPoint PopupDateOrigin(TPoint EditOrigin, TPoint EditSize, TPoint DialogSize, int ScreenHeight) {
    int top = EditOrigin.y + EditSize.y - 1;
    if (ScreenHeight < top + DialogSize.y) top = EditOrigin.y - DialogSize.y + 1;
    if (top < 0) top = EditOrigin.y + EditSize.y - 1;
    int left = EditOrigin.x + EditSize.x - DialogSize.x;
    if (left < 0) left = EditOrigin.x;
    return {left, top};
}

bool PopupDate(TDateTime& Date, TWinControl* Edit) {
    std::unique_ptr<TSelectDateDlg> dialog = MakeDateDialog(AnsiString());
    dialog->SetBorderIcons({});
    // Keeps the position computed below instead of centring. The dialog is already scaled here, so
    // its width and height are the final ones.
    dialog->SetPosition(poDesigned);
    const TPoint at = PopupDateOrigin(Edit->ClientToScreen({0, 0}), {Edit->Width(), Edit->Height()},
                                      {dialog->Width(), dialog->Height()}, Screen->Height());
    dialog->SetBounds(at.x, at.y, dialog->Width(), dialog->Height());
    dialog->SetDate(Date);
    if (dialog->ShowModal() != mrOk) return false;
    Date = dialog->GetDate();
    return true;
}
