#include "widgets/DateEdit.h"

#include <optional>
#include <utility>

#include <QApplication>
#include <QWidget>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Messages.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/framework/Screen.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Resources.h"
#include "images/BitmapUtils.h"
#include "utilities/DateUtil.h"
#include "utilities/StrUtils.h"
#include "images/UxResources.h"

namespace {

constexpr int kDateTitle = 61262;
constexpr int kMaxHints = 4;

AnsiString DefaultTitle() { return ux::LibraryText(kDateTitle); }


}  // namespace

TCustomDateEdit::TCustomDateEdit(TComponent* AOwner) : TCustomComboEdit(AOwner) {
    title_ = DefaultTitle();
    defaultNumGlyphs_ = 2;
    hints_ = std::make_unique<TStringList>();
    hints_->OnChange = [this](TObject*) { CalendarHintsChanged(); };
    const bool loading = IsLoading();
    if (!loading) BeginLoading();
    try {
        UpdateFormat();
        MakePopup();
        SetGlyphKind(gkDefault);
    } catch (...) {
        if (!loading) EndLoading();
        throw;
    }
    if (!loading) EndLoading();
    if (Application && !ComponentState().Contains(csDesigning)) {
        formatHook_ = Application->HookMainWindow([this](TMessage& Message) { return FormatSettingsChange(Message); });
        hooked_ = true;
    }
}

TCustomDateEdit::~TCustomDateEdit() {
    if (hooked_ && Application) Application->UnhookMainWindow(formatHook_);
    hints_->OnChange = nullptr;
    if (TPopupWindow* popup = Popup()) {
        popup->OnCloseUp = nullptr;
        SetPopup(nullptr);
        delete popup;
    }
}

void TCustomDateEdit::MakePopup() {
    TPopupCalendar* popup = CreatePopupCalendar(this);
    SetPopup(popup);
    popup->SetColor(popupColor_);
    UpdatePopup();
}

TBitmap* TCustomDateEdit::GetDefaultBitmap(bool& DestroyNeeded) {
    DestroyNeeded = false;
    static const std::unique_ptr<TBitmap> picture(MakeBitmap("DEDITBMP"));
    return picture.get();
}

// --- Format and mask

bool TCustomDateEdit::FourDigitYear() const {
    switch (yearDigits_) {
    case dyFour: return true;
    case dyTwo: return false;
    case dyDefault: break;
    }
    return ::FourDigitYear;
}

void TCustomDateEdit::UpdateFormat() { dateFormat_ = DefDateFormat(FourDigitYear()).SubString(1, 10); }

void TCustomDateEdit::UpdateMask() {
    // While loading, the date the text reads as in the format so far waits for Loaded
    // beside the values given, rather than being read again in a format of the moment.
    if (IsLoading() && !loadingDate_ && !loadingText_)
        loadingDate_ = TextStored() ? StrToDateFmtDef(dateFormat_, Text(), NullDate) : NullDate;
    const TDateTime date = GetDate();
    const AnsiString oldFormat = dateFormat_;
    UpdateFormat();
    if (GetDateMask() != EditMask() || oldFormat != dateFormat_) {
        SetEditMask(AnsiString());
        SetEditMask(GetDateMask());
    }
    UpdatePopup();
    if (!IsLoading()) SetDate(date);
}

// The system's settings changed (the layer's message for a new locale): with the
// application following format changes, the date routines and this edit take the
// short date format afresh. The message always goes on.
bool TCustomDateEdit::FormatSettingsChange(TMessage& Message) {
    if (Message.Msg == WM_WININICHANGE && Application->UpdateFormatSettings()) {
        InitDateUtil();
        UpdateMask();
    }
    return false;
}

bool TCustomDateEdit::TextStored() const {
    return !IsEmptyStr(Text(), TCharSet{'\0', ' ', blanksChar_, DateSeparator});
}

void TCustomDateEdit::SetBlanksChar(char Value) {
    if (Value == blanksChar_) return;
    blanksChar_ = static_cast<unsigned char>(Value) < ' ' ? ' ' : Value;
    UpdateMask();
}

void TCustomDateEdit::SetYearDigits(TYearDigits Value) {
    if (yearDigits_ == Value) return;
    yearDigits_ = Value;
    UpdateMask();
}

// --- The date

TDateTime TCustomDateEdit::GetDate() {
    const TDateTime none = defaultToday_ ? Today() : NullDate;
    if (IsLoading() && loadingText_ && (textLast_ || !loadingDate_))
        return StrToDateFmtDef(dateFormat_, *loadingText_, none);
    if (IsLoading() && loadingDate_) return *loadingDate_ == NullDate ? none : *loadingDate_;
    return StrToDateFmtDef(dateFormat_, Text(), none);
}

// While loading, the date is kept as given and written by Loaded, in the format that
// the year digits and the blanks the loading ends with make.
void TCustomDateEdit::SetDate(TDateTime Value) {
    if (IsLoading()) {
        loadingDate_ = Value;
        textLast_ = false;
        return;
    }
    if (!ValidDate(Value) || Value == NullDate) Value = defaultToday_ ? Today() : NullDate;
    const TDateTime old = GetDate();
    SetText(Value == NullDate ? AnsiString() : FormatDateTime(dateFormat_, Value));
    SetModified(GetDate() != old);
}

// A date the edit's text stands for: a valid one, whose text reads back as the same day
// (a year below 100 reads as one of two digits, 0099 as 2099).
bool TCustomDateEdit::Holds(TDateTime Value) const {
    if (!ValidDate(Value)) return false;
    const AnsiString text = FormatDateTime(dateFormat_, Value);
    TDateTime read = NullDate;
    return TryStrToDateFmt(dateFormat_, text, read) && FormatDateTime(dateFormat_, read) == text;
}

void TCustomDateEdit::ApplyDate(TDateTime Value) {
    SetDate(Value);
    SelectAll();
}

// A text given while loading is kept whole (the mask of the moment may be shorter)
// and written again by Loaded.
void TCustomDateEdit::CMTextChanged() {
    if (IsLoading()) {
        loadingText_ = text_;
        textLast_ = true;
    }
    TCustomComboEdit::CMTextChanged();
}

// A stored form gives the date beside the text it was read from, in either order:
// the one given last stands, and a date the text already stands for leaves the text
// as it is (an empty text with DefaultToday).
void TCustomDateEdit::Loaded() {
    TCustomComboEdit::Loaded();
    const std::optional<TDateTime> date = std::exchange(loadingDate_, std::nullopt);
    const std::optional<AnsiString> text = std::exchange(loadingText_, std::nullopt);
    const bool textLast = std::exchange(textLast_, false);
    if (text) SetText(*text);
    if (!date || (text && textLast)) return;
    if (*date == NullDate) SetText(AnsiString());
    else if (*date != GetDate()) SetDate(*date);
}

void TCustomDateEdit::CheckValidDate() {
    if (!TextStored()) return;
    formatting_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{formatting_};
    try {
        SetDate(StrToDateFmt(dateFormat_, Text()));
    } catch (const Exception&) {
        if (CanFocus()) SetFocus();
        throw;
    }
}

void TCustomDateEdit::Change() {
    if (!formatting_) TCustomComboEdit::Change();
}

void TCustomDateEdit::DoExit() {
    // Only a move to another control of the window checks: the focus also leaves when
    // another window comes up, the error box of this very check among them.
    const QWidget* now = QApplication::focusWidget();
    const bool withinWindow = now && now->window() == Widget()->window();
    if (checkOnExit_ && withinWindow) CheckValidDate();
    TCustomComboEdit::DoExit();
}

// --- Calendar settings

bool TCustomDateEdit::IsCustomTitle() const { return title_ != DefaultTitle() && !title_.IsEmpty(); }

TColor TCustomDateEdit::PopupColor() const { return Popup() ? Popup()->Color() : popupColor_; }

void TCustomDateEdit::SetPopupColor(TColor Value) {
    if (Value == PopupColor()) return;
    if (Popup()) Popup()->SetColor(Value);
    popupColor_ = Value;
}

void TCustomDateEdit::SetStartOfWeek(TDayOfWeekName Value) {
    if (Value == startOfWeek_) return;
    startOfWeek_ = Value;
    UpdatePopup();
}

void TCustomDateEdit::SetWeekends(TDaysOfWeek Value) {
    if (Value == weekends_) return;
    weekends_ = Value;
    UpdatePopup();
}

void TCustomDateEdit::SetWeekendColor(TColor Value) {
    if (Value == weekendColor_) return;
    weekendColor_ = Value;
    UpdatePopup();
}

void TCustomDateEdit::SetCalendarStyle(TCalendarStyle Value) {
    if (Value == CalendarStyle()) return;
    if (Value == csPopup) {
        MakePopup();
        return;
    }
    TPopupWindow* popup = Popup();
    if (PopupVisible()) PopupCloseUp(popup, false);
    popup->OnCloseUp = nullptr;
    SetPopup(nullptr);
    delete popup;
}

void TCustomDateEdit::UpdatePopup() {
    if (Popup()) SetupPopupCalendar(Popup(), startOfWeek_, weekends_, weekendColor_, hints_.get(), FourDigitYear());
}

void TCustomDateEdit::CalendarHintsChanged() {
    hints_->OnChange = nullptr;
    try {
        while (hints_->Count() > kMaxHints) hints_->Delete(hints_->Count() - 1);
    } catch (...) {
        hints_->OnChange = [this](TObject*) { CalendarHintsChanged(); };
        throw;
    }
    hints_->OnChange = [this](TObject*) { CalendarHintsChanged(); };
    UpdatePopup();
}

// --- Popup and dialog

void TCustomDateEdit::SetPopupValue(const Variant& Value) {
    TDateTime date = NullDate;
    if (!TryStrToDateFmt(dateFormat_, VarToStr(Value), date) || date == NullDate) date = Today();
    TCustomComboEdit::SetPopupValue(Variant::FromDate(date));
}

bool TCustomDateEdit::AcceptPopup(Variant& Value) {
    bool action = true;
    if (!OnAcceptDate) return action;
    TDateTime date = NullDate;
    if (!Value.IsNull() && !Value.IsEmpty()) {
        try {
            date = Value.AsDate();
        } catch (const Exception&) {
            date = defaultToday_ ? Today() : NullDate;
        }
    }
    OnAcceptDate(this, date, action);
    if (action) Value = Variant::FromDate(date);
    return action;
}

void TCustomDateEdit::AcceptValue(const Variant& Value) {
    SetDate(Value.IsNull() || Value.IsEmpty() ? NullDate : Value.AsDate());
    UpdatePopupVisible();
    if (Modified()) TCustomComboEdit::Change();
}

void TCustomDateEdit::ButtonClick() {
    TCustomComboEdit::ButtonClick();
    if (CalendarStyle() != csDialog) return;
    TDateTime date = GetDate();
    bool action = SelectDate(date, title_, startOfWeek_, weekends_, weekendColor_, hints_.get());
    if (CanFocus()) SetFocus();
    if (action && OnAcceptDate) OnAcceptDate(this, date, action);
    if (!action) return;
    SetDate(date);
    if (Focused()) SelectAll();
}

// --- Keys

void TCustomDateEdit::KeyDown(WORD& Key, TShiftState Shift) {
    const bool calendarKey = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_LEFT || Key == VK_UP ||
                             Key == VK_RIGHT || Key == VK_DOWN || Key == VK_ADD || Key == VK_SUBTRACT;
    if (calendarKey && PopupVisible() && PopupCalendar()) {
        PopupCalendar()->PopupKeyDown(Key, Shift);
        Key = 0;
    } else if (Shift.Empty() && DirectInput() && (Key == VK_ADD || Key == VK_SUBTRACT)) {
        TDateTime date = GetDate();
        if (date == NullDate) date = Now();
        // At the first or last day the edit can hold it keeps its date.
        const TDateTime next = date + (Key == VK_ADD ? 1 : -1);
        if (Holds(next)) ApplyDate(next);
        Key = 0;
    }
    TCustomComboEdit::KeyDown(Key, Shift);
}

void TCustomDateEdit::KeyPress(char& Key) {
    const bool dateKey = Key == '+' || Key == '-' || Key == 'T' || Key == 't';
    if (dateKey && PopupVisible() && PopupCalendar()) {
        PopupCalendar()->PopupKeyPress(Key);
        Key = 0;
    } else if (dateKey && DirectInput()) {
        if (Key == 'T' || Key == 't') ApplyDate(Today());
        Key = 0;
    }
    TCustomComboEdit::KeyPress(Key);
}

namespace {

// In declaration order. The date itself is published too, so that a form storage
// can keep it as a date (Text keeps it in the date format of the day).
const bool kDateEditPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TDateEdit, TCustomComboEdit>("TDateEdit")
        .Char("BlanksChar", &TDateEdit::BlanksChar, &TDateEdit::SetBlanksChar)
        .Object("CalendarHints", StringsClassInfo(), &TDateEdit::CalendarHints, &TDateEdit::SetCalendarHints)
        .Boolean("CheckOnExit", &TDateEdit::CheckOnExit, &TDateEdit::SetCheckOnExit, false)
        .Boolean("DefaultToday", &TDateEdit::DefaultToday, &TDateEdit::SetDefaultToday, false)
        .String("DialogTitle", &TDateEdit::DialogTitle, &TDateEdit::SetDialogTitle)
        .Enum("PopupAlign", MakeEnumTypeInfo("TPopupAlign", {"epaRight", "epaLeft"}), &TDateEdit::PopupAlign,
              &TDateEdit::SetPopupAlign, epaRight)
        .Integer("PopupColor", &TDateEdit::PopupColor, &TDateEdit::SetPopupColor)
        .Enum("CalendarStyle", MakeEnumTypeInfo("TCalendarStyle", {"csPopup", "csDialog"}), &TDateEdit::CalendarStyle,
              &TDateEdit::SetCalendarStyle, csPopup)
        .Enum("StartOfWeek", DayOfWeekTypeInfo(), &TDateEdit::StartOfWeek, &TDateEdit::SetStartOfWeek, Mon)
        .Enum("Weekends", DaysOfWeekTypeInfo(), &TDateEdit::Weekends,
              &TDateEdit::SetWeekends)
        .Integer("WeekendColor", &TDateEdit::WeekendColor, &TDateEdit::SetWeekendColor)
        .Enum("YearDigits", MakeEnumTypeInfo("TYearDigits", {"dyDefault", "dyFour", "dyTwo"}), &TDateEdit::YearDigits,
              &TDateEdit::SetYearDigits, dyDefault)
        .Float("Date", ftDouble, &TDateEdit::GetDate, &TDateEdit::SetDate)
        .InOrder({"AutoSelect", "BlanksChar", "BorderStyle", "ButtonHint", "CalendarHints", "CheckOnExit", "ClickKey",
                  "Color", "Ctl3D", "DefaultToday", "DialogTitle", "DirectInput", "DragCursor", "DragMode", "Enabled",
                  "Font", "GlyphKind", "Glyph", "ButtonWidth", "HideSelection", "Anchors", "BiDiMode", "Constraints",
                  "DragKind", "ParentBiDiMode", "ImeMode", "ImeName", "MaxLength", "NumGlyphs", "ParentColor",
                  "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupAlign", "PopupColor", "PopupMenu", "ReadOnly",
                  "ShowHint", "CalendarStyle", "StartOfWeek", "Weekends", "WeekendColor", "YearDigits", "TabOrder",
                  "TabStop", "Text", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TDateEdit::TDateEdit(TComponent* AOwner) : TCustomDateEdit(AOwner) { UpdateMask(); }

// --- Following the date format

namespace {

void RemaskDateEdits(TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        if (auto* edit = dynamic_cast<TCustomDateEdit*>(parent->Controls(i))) edit->UpdateMask();
        else if (auto* child = dynamic_cast<TWinControl*>(parent->Controls(i))) RemaskDateEdits(child);
    }
}

}  // namespace

void DateFormatChanged() {
    if (!Screen) return;
    for (int i = 0; i < Screen->FormCount(); ++i) RemaskDateEdits(Screen->Forms(i));
}
