/*
 * Holds the date and time label settings of a scale and tells OnChange about them. Setters store
 * first and then call Changed, so the handler sees the new value; Assign copies the whole set and
 * reports it once. The published table goes through the same setters and so follows the same
 * notification rules.
 */
#include "charts/DTLabel.h"

#include "platform/runtime/Published.h"

namespace {

const bool kDTLabelPublished = fw::PublishOnFirstUse([] {
    using L = TDTLabel;
    fw::Publish<L, TPersistent>("TDTLabel")
        .Enum("TimeFormat", MakeEnumTypeInfo("TTimeFormat", {"tfHHMMSS", "tfHHhMM", "tfAMPM"}), &L::TimeFormat,
              &L::SetTimeFormat)
        .Char("DateSeparator", &L::DateSeparator, &L::SetDateSeparator)
        .Char("TimeSeparator", &L::TimeSeparator, &L::SetTimeSeparator)
        .Enum("YearLength", MakeEnumTypeInfo("TYearLength", {"ylNone", "ylYY", "ylYYYY"}), &L::YearLength,
              &L::SetYearLength)
        .Boolean("MonthName", &L::MonthName, &L::SetMonthName)
        .Enum("DateOrder", MakeEnumTypeInfo("TDateOrder", {"doMMDDYY", "doDDMMYY", "doYYMMDD"}), &L::DateOrder,
              &L::SetDAteOrder)
        .Enum("DateForTime", MakeEnumTypeInfo("TDateForTime", {"dtNone", "dtOnePerChart", "dtOnePerDay", "dtAllTicks"}),
              &L::DateForTime, &L::SetDateForTime);
    return true;
});

}  // namespace

void TDTLabel::Changed() {
    if (OnChange) OnChange(this);
}

void TDTLabel::SetTimeFormat(TTimeFormat value) { timeFormat_ = value, Changed(); }
void TDTLabel::SetDAteOrder(TDateOrder value) { dateOrder_ = value, Changed(); }

// The comma joins assignment and notification under the one condition, so writing the separator
// already held does neither; the setters below work the same way.
void TDTLabel::SetDateSeparator(char value) {
    if (dateSeparator_ != value) dateSeparator_ = value, Changed();
}
void TDTLabel::SetTimeSeparator(char value) {
    if (timeSeparator_ != value) timeSeparator_ = value, Changed();
}
void TDTLabel::SetYearLength(TYearLength value) {
    if (yearLength_ != value) yearLength_ = value, Changed();
}
void TDTLabel::SetMonthName(bool value) {
    if (monthName_ != value) monthName_ = value, Changed();
}
void TDTLabel::SetDateForTime(TDateForTime value) {
    if (dateForTime_ != value) dateForTime_ = value, Changed();
}

void TDTLabel::Assign(TPersistent* Source) {
    // A null Source or an object of another class fails the cast and is left to the base class.
    auto* other = dynamic_cast<TDTLabel*>(Source);
    if (other == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Fields are written directly, since the setters would notify several times over, with the
    // handler seeing half-copied settings.
    timeFormat_ = other->timeFormat_;
    dateSeparator_ = other->dateSeparator_;
    timeSeparator_ = other->timeSeparator_;
    yearLength_ = other->yearLength_;
    monthName_ = other->monthName_;
    dateOrder_ = other->dateOrder_;
    dateForTime_ = other->dateForTime_;
    Changed();
}
