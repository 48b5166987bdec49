/*
 * Shows the month of a single date as a grid of day numbers and turns mouse and key input back
 * into a new date. date_ is the state the rest follows from: CalendarUpdate derives monthOffset_
 * from it and puts the grid cursor on its day, and CellText computes a cell's text from that
 * offset. Input runs the other way, either by arithmetic on the date or by TakeCursorDay reading
 * the number under the cursor. Whatever stores date_ must therefore run CalendarUpdate afterwards,
 * or the numbers and the cursor belong to the old month.
 */
#include "widgets/Calendar.h"

#include <QWidget>

#include "platform/framework/Panel.h"
#include "platform/graphics/Canvas.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"

namespace {

// Serves as both column and row count. Six week rows are needed because up to 6 blank cells can
// precede the 1st: 6 + 31 = 37 cells, more than five rows hold.
constexpr int kCells = 7;

struct DateParts {
    unsigned short y = 0, m = 0, d = 0;
};

DateParts PartsOf(TDateTime date) {
    DateParts v;
    DecodeDate(date, v.y, v.m, v.d);
    return v;
}

}  // namespace

namespace {

// In declaration order: a stored date clears UseCurrentDate, which follows it.
const bool kCalendarPublished = fw::PublishOnFirstUse([] {
    using C = TUxCalendar;
    fw::Publish<C, TWinControl>("TUxCalendar")
        .Float("CalendarDate", ftDouble, &C::CalendarDate, &C::SetCalendarDate)
        .Boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly, false)
        .Enum("StartOfWeek", DayOfWeekTypeInfo(), &C::StartOfWeek, &C::SetStartOfWeek, Mon)
        .Boolean("UseCurrentDate", &C::UseCurrentDate, &C::SetUseCurrentDate, true)
        .Enum("Weekends", DaysOfWeekTypeInfo(), &C::Weekends, &C::SetWeekends)
        .Integer("WeekendColor", &C::WeekendColor, &C::SetWeekendColor)
        .Integer("Day", &C::Day, &C::SetDay)
        .Integer("Month", &C::Month, &C::SetMonth)
        .Integer("Year", &C::Year, &C::SetYear)
        .Creatable();
    return true;
});

}  // namespace

TUxCalendar::TUxCalendar(TComponent* AOwner) : TCustomGrid(AOwner) {
    date_ = CutTime(Date());
    SetFixedCols(0);
    SetColCount(kCells);
    SetRowCount(kCells);
    SetFixedRows(1);
    SetScrollBars(ssNone);
    TGridOptions options = Options();
    options >> goRangeSelect;
    options << goDrawFocusSelected;
    SetOptions(options);
    SetControlStyle(ControlStyle() << csFramed);
    SetColor(clWindow);
    FitCells();
    // In a constructor the virtual call runs this class's own version, not an override in a
    // derived class.
    UpdateCalendar();
}

// --- The date and its parts

void TUxCalendar::SetCalendarDate(TDateTime Value) {
    // The check for an equal date comes first, so storing the same value again neither redraws nor
    // fires OnChange.
    if (date_ == Value) return;
    if (!ValidDate(Value)) throw EConvertError(SDateEncodeError);
    date_ = Value;
    UpdateCalendar();
    Change();
}

void TUxCalendar::Change() {
    if (OnChange) OnChange(this);
}

int TUxCalendar::GetDateElement(int Index) const {
    const DateParts v = PartsOf(date_);
    switch (Index) {
    case 1: return v.y;
    case 2: return v.m;
    case 3: return v.d;
    default: return -1;
    }
}

// Index is 1 for the year, 2 for the month and 3 for the day. A value out of range or equal to the
// current one returns early, without a redraw or OnChange.
void TUxCalendar::SetDateElement(int Index, int Value) {
    if (Value <= 0) return;
    DateParts v = PartsOf(date_);
    switch (Index) {
    case 1:
        if (Value > 9999 || Value == v.y) return;
        v.y = static_cast<unsigned short>(Value);
        break;
    case 2:
        if (Value > 12 || Value == v.m) return;
        v.m = static_cast<unsigned short>(Value);
        // A day the new month lacks moves to its last day: 31 January 2023 set to month 2 becomes
        // 28 February.
        if (v.d > DaysPerMonth(v.y, v.m)) v.d = static_cast<unsigned short>(DaysPerMonth(v.y, v.m));
        break;
    case 3:
        if (Value > DaysThisMonth() || Value == v.d) return;
        v.d = static_cast<unsigned short>(Value);
        break;
    default: return;
    }
    // EncodeDate raises on an impossible date, such as 29 February in a common year, before date_
    // or useCurrentDate_ has changed.
    date_ = EncodeDate(v.y, v.m, v.d);
    useCurrentDate_ = false;
    CalendarUpdate(Index == 3);
    Change();
}

void TUxCalendar::SetStartOfWeek(TDayOfWeekName Value) {
    if (startOfWeek_ == Value) return;
    startOfWeek_ = Value;
    UpdateCalendar();
}

void TUxCalendar::SetWeekends(TDaysOfWeek Value) {
    if (weekends_ == Value) return;
    weekends_ = Value;
    UpdateCalendar();
}

void TUxCalendar::SetWeekendColor(TColor Value) {
    if (weekendColor_ == Value) return;
    weekendColor_ = Value;
    Invalidate();
}

// Switching on replaces the date with today's but does not call Change; switching off leaves the
// date alone.
void TUxCalendar::SetUseCurrentDate(bool Value) {
    if (useCurrentDate_ == Value) return;
    useCurrentDate_ = Value;
    if (Value) {
        date_ = CutTime(Date());
        UpdateCalendar();
    }
}

// --- The month on the grid

int TUxCalendar::DaysThisMonth() const { return DaysPerMonth(Year(), Month()); }

AnsiString TUxCalendar::CellText(int ACol, int ARow) const {
    if (ARow == 0) return ShortDayNames[(startOfWeek_ + ACol) % 7 + 1];
    // With an offset of -1 (the 1st in column 2), column 0 of week row 2 gives -1 + 0 + 7 = 6.
    // Results below 1 or past the month's end are blank cells.
    const int n = monthOffset_ + ACol + (ARow - 1) * 7;
    if (n < 1 || n > DaysThisMonth()) return AnsiString();
    return AnsiString(n);
}

bool TUxCalendar::IsWeekend(int ACol, int) const {
    return weekends_.Contains(static_cast<TDayOfWeekName>((startOfWeek_ + ACol) % 7));
}

void TUxCalendar::CalendarUpdate(bool DayOnly) {
    // Lifts the read-only refusal in SelectCell while the cursor is placed. The Done object clears
    // the flag on every way out, also when an exception is thrown.
    updating_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{updating_};
    const DateParts v = PartsOf(date_);
    const int w = DayOfWeek(EncodeDate(v.y, v.m, 1));
    // DayOfWeek counts from 1 for Sunday, startOfWeek_ from 0. If the 1st is a Wednesday (4) and
    // weeks start on Monday (1), the remainder is 3 and the offset -1, so the 1st falls in column
    // 2.
    monthOffset_ = 2 - ((w - startOfWeek_ + 7) % 7);
    // An offset of 2 would push the 1st off the grid to the left. Going back a week to -5 puts it
    // in the last column, so the offset stays within -5 to 1.
    if (monthOffset_ == 2) monthOffset_ = -5;
    // Inverse of the formula in CellText: day 6 with offset -1 is cell 7, which is column 0 of row
    // 2.
    const int cell = v.d - monthOffset_;
    const int col = cell % 7;
    const int row = cell / 7 + 1;
    SetSelection({col, row, col, row});
    if (DayOnly) Update();
    else Invalidate();
}

void TUxCalendar::ChangeMonth(int Delta) {
    DateParts v = PartsOf(date_);
    const int day = v.d;
    // Delta counts days from the edge of the month, so 1 or -1 lands just inside the neighbouring
    // month. From 31 January 2023 the edge is 1 February, and the day is then cut to 28.
    const TDateTime edge = EncodeDate(v.y, v.m, Delta > 0 ? DaysPerMonth(v.y, v.m) : 1) + Delta;
    if (!ValidDate(edge)) return;  // no month before January of year 1 or after December 9999
    v = PartsOf(edge);
    v.d = static_cast<unsigned short>(std::min(day, DaysPerMonth(v.y, v.m)));
    SetCalendarDate(EncodeDate(v.y, v.m, v.d));
}

void TUxCalendar::PrevYear() {
    // SetYear would raise for 29 February in a common year, so the day moves first. OnChange then
    // fires twice, once for the day and once for the year.
    if (IsLeapYear(Year()) && Month() == 2 && Day() == 29) SetDay(28);
    SetYear(Year() - 1);
}

void TUxCalendar::NextYear() {
    if (IsLeapYear(Year()) && Month() == 2 && Day() == 29) SetDay(28);
    SetYear(Year() + 1);
}

// --- Drawing and selecting

void TUxCalendar::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TCanvas* c = Canvas();
    const AnsiString text = CellText(ACol, ARow);
    // IsWeekend ignores the row, so the weekend headings are coloured too; a selected cell keeps
    // the selection's text colour.
    if (IsWeekend(ACol, ARow) && !AState.Contains(gdSelected)) c->Font()->SetColor(weekendColor_);
    c->Brush()->SetStyle(bsClear);
    const int x = ARect.Left + (ARect.Right - ARect.Left - c->TextWidth(text)) / 2;
    const int y = ARect.Top + (ARect.Bottom - ARect.Top - c->TextHeight(text)) / 2;
    c->TextRect(ARect, x, y, text);
    c->Brush()->SetStyle(bsSolid);
}

bool TUxCalendar::SelectCell(int ACol, int ARow) {
    // Blank cells are refused, so the cursor stays on a real day.
    if ((readOnly_ && !updating_) || CellText(ACol, ARow).IsEmpty()) return false;
    return TCustomGrid::SelectCell(ACol, ARow);
}

// Harmless when the cursor has not moved, since SetDay ignores the day already set. MouseDown and
// Click can thus both call it for one click.
void TUxCalendar::TakeCursorDay() {
    const AnsiString text = CellText(Col(), Row());
    if (!text.IsEmpty()) SetDay(text.ToInt());
}

void TUxCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) TakeCursorDay();
}

void TUxCalendar::Click() {
    TCustomGrid::Click();
    TakeCursorDay();
}

bool TUxCalendar::WantsKey(WORD Key, TShiftState Shift) const {
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) return true;
    return TCustomGrid::WantsKey(Key, Shift);
}

void TUxCalendar::KeyDown(WORD& Key, TShiftState Shift) {
    // A read-only calendar keeps its date: the grid's own moves are refused as clicks are.
    if (Shift.Empty() && !readOnly_) {
        switch (Key) {
        case VK_LEFT:
        case VK_SUBTRACT:
            if (Day() > 1) SetDay(Day() - 1);
            else StepOverMonthEnd(-1);
            // Clearing the key marks it as handled, and the return keeps the grid from moving its
            // cursor a second time.
            Key = 0;
            return;
        case VK_RIGHT:
        case VK_ADD:
            if (Day() < DaysThisMonth()) SetDay(Day() + 1);
            else StepOverMonthEnd(1);
            Key = 0;
            return;
        default: break;
        }
    }
    // Up and Down move a week within the month; the grid refuses the empty cells.
    const int row = Row();
    TCustomGrid::KeyDown(Key, Shift);
    if (Row() != row) TakeCursorDay();
}

// The day before the 1st or after the last of the month, where the calendar has one.
void TUxCalendar::StepOverMonthEnd(int Delta) {
    if (ValidDate(date_ + Delta)) SetCalendarDate(date_ + Delta);
}

void TUxCalendar::KeyPress(char& Key) {
    if ((Key == 'T' || Key == 't') && !readOnly_) {
        SetCalendarDate(CutTime(Now()));
        Key = 0;
    }
    TCustomGrid::KeyPress(Key);
}

// --- Size

void TUxCalendar::FitCells() {
    // Seven cells have six lines between them. A width of 200 with a frame of 4 and lines of 1
    // gives (200 - 4 - 6) / 7 = 27, and the spare pixel stays unused.
    const int frame = BorderStyle() == bsSingle ? 4 : 0;
    const TGridOptions o = Options();
    const bool vertical = o.Contains(goVertLine) || o.Contains(goFixedVertLine);
    const bool horizontal = o.Contains(goHorzLine) || o.Contains(goFixedHorzLine);
    const int w = (Width() - frame - (vertical ? 6 * GridLineWidth() : 0)) / kCells;
    const int h = (Height() - frame - (horizontal ? 6 * GridLineWidth() : 0)) / kCells;
    // A control too small for its frame and lines gives zero or less; the former cell size is then
    // kept.
    if (w > 0) SetDefaultColWidth(w);
    if (h > 0) SetDefaultRowHeight(h);
}

void TUxCalendar::BoundsChanged(const TRect& old) {
    TCustomGrid::BoundsChanged(old);
    FitCells();
}

void TUxCalendar::Loaded() {
    // The grid puts its cursor on its first cell when a window's loading ends.
    TCustomGrid::Loaded();
    FitCells();
    UpdateCalendar();
}

// --- The drop-down variant

TLocCalendar::TLocCalendar(TComponent* AOwner) : TUxCalendar(AOwner) {
    // Replaces the whole style set, so the csFramed added by the base constructor is gone.
    SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks, csReplicatable});
    SetBorderStyle(bsNone);
    SetParentColor(true);
    SetCalendarDate(CutTime(Date()));
    SetUseCurrentDate(false);
    SetFixedColor(Color());
    // The day stays marked although the calendar never has the focus.
    SetOptions({goFixedHorzLine, goDrawFocusSelected});
    SetTabStop(false);
    Widget()->setFocusPolicy(Qt::NoFocus);
}

void TLocCalendar::CMParentColorChanged() {
    // The base class goes first so that Color is already the parent's when the heading row copies
    // it.
    TUxCalendar::CMParentColorChanged();
    if (ParentColor()) SetFixedColor(Color());
}

void TLocCalendar::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TUxCalendar::DrawCell(ACol, ARow, ARect, AState);
    if (ARow == 0) return;
    const AnsiString text = CellText(ACol, ARow);
    // Blank cells must leave here, because their text is no number to build a date from.
    if (text.IsEmpty()) return;
    const TDateTime shown = EncodeDate(Year(), Month(), text.ToInt());
    if (shown != CutTime(Date())) return;
    // Frame3D shrinks the rectangle it is given, so it works on a copy.
    TRect frame = ARect;
    Frame3D(Canvas(), frame, clBtnShadow, clBtnHighlight, 1);
}
