/*
 * Builds, converts and compares values that carry a type tag. type_ tells which field counts:
 * integer_ for whole numbers and booleans, real_ for floating values, dates and currency, text_
 * for strings, items_ for arrays. Numeric conversions rest on AsDouble, which AsInt64 rounds,
 * AsInteger narrows further, and AsBoolean and Compare also read; VarAsType picks among them by
 * target type. A conversion that cannot be made ends in an EVariantError.
 */
#include "platform/runtime/Variants.h"

#include <cmath>
#include <limits>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/StringUtils.h"

namespace {

const char* TypeName(TVarType type) {
    // Tested first because an array's tag also carries its element type and would match none of
    // the cases below.
    if (type & varArray) return "Array";
    switch (type) {
        case varEmpty: return "Empty";
        case varNull: return "Null";
        case varSmallint: return "Smallint";
        case varInteger: return "Integer";
        case varSingle: return "Single";
        case varDouble: return "Double";
        case varCurrency: return "Currency";
        case varDate: return "Date";
        case varBoolean: return "Boolean";
        case varByte: return "Byte";
        case varInt64: return "Int64";
        case varString: return "String";
        default: return "Unknown";
    }
}

// Being [[noreturn]], it can end a function that must return a value.
[[noreturn]] void CannotConvert(TVarType from, const char* to) {
    throw EVariantError(AnsiString("Could not convert variant of type (") + TypeName(from) + ") into type (" + to + ")");
}

// Booleans count because their value sits in integer_ too; code that needs True as -1 has to test
// varBoolean itself.
bool IsIntegerType(TVarType t) {
    return t == varSmallint || t == varInteger || t == varByte || t == varInt64 || t == varBoolean;
}

}  // namespace

Variant Variant::Null() {
    Variant v;
    v.type_ = varNull;
    return v;
}

Variant Variant::FromDate(TDateTime value) {
    Variant v(value);
    v.type_ = varDate;
    return v;
}

// Rounds at the fourth decimal: 1.23456 becomes 12345.6, then 12346, then 1.2346.
Variant Variant::FromCurrency(double value) {
    // Currency keeps four decimals.
    Variant v(std::nearbyint(value * 10000.0) / 10000.0);
    v.type_ = varCurrency;
    return v;
}

Variant Variant::Array(std::vector<Variant> items) {
    Variant v;
    v.type_ = varArray | varVariant;
    // The items sit in a shared block that the non-const Items() splits before handing it out for
    // writing.
    v.items_ = std::make_shared<std::vector<Variant>>(std::move(items));
    return v;
}

bool Variant::IsNumeric() const {
    return IsIntegerType(type_) || type_ == varSingle || type_ == varDouble || type_ == varCurrency ||
           type_ == varDate;
}

AnsiString Variant::AsString() const {
    switch (type_) {
        case varEmpty: return AnsiString();
        case varString: return text_;
        case varBoolean: return integer_ ? "True" : "False";
        case varDate: return DateTimeToStr(real_);
        // Seven digits match a float's precision, so 0.1 does not show the stray digits it has as
        // a double.
        case varSingle: return FloatToStrF(static_cast<float>(real_), ffGeneral, 7, 0);
        case varDouble:
        case varCurrency: return FloatToStr(real_);
        default:
            if (IsIntegerType(type_)) return IntToStr(integer_);
            // Null and arrays end up here, which is why VarToStr handles Null beforehand.
            CannotConvert(type_, "String");
    }
}

double Variant::AsDouble() const {
    if (type_ == varEmpty) return 0;
    // Comes before the integer test, which accepts booleans too and would return the stored value
    // instead of -1.
    if (type_ == varBoolean) return integer_ ? -1 : 0;
    if (IsIntegerType(type_)) return static_cast<double>(integer_);
    if (IsNumeric()) return real_;
    if (type_ == varString) {
        double value = 0;
        // Numbers are tried first; only text that is none is compared with the two words.
        if (TryStrToFloat(text_, value)) return value;
        if (SameText(Trim(text_), "True")) return -1;
        if (SameText(Trim(text_), "False")) return 0;
    }
    CannotConvert(type_, "Double");
}

std::int64_t Variant::AsInt64() const {
    // Whole numbers skip the double, which holds 53 bits: 9007199254740993 would come back as
    // 9007199254740992.
    if (IsIntegerType(type_)) return type_ == varBoolean ? -integer_ : integer_;
    // Ties go to the even number in the default rounding mode: "2.5" gives 2, "3.5" gives 4.
    const double rounded = std::nearbyint(AsDouble());
    // The limits are -2^63, which fits, and 2^63, which does not, hence < on one side and >= on
    // the other. NaN and infinities are refused first.
    if (!std::isfinite(rounded) || rounded < -9.2233720368547758e18 || rounded >= 9.2233720368547758e18)
        CannotConvert(type_, "Int64");
    return Round(rounded);
}

int Variant::AsInteger() const {
    const std::int64_t value = AsInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        CannotConvert(type_, "Integer");
    return static_cast<int>(value);
}

// Text follows the same path: "0" and "False" give false, "True" gives true, and other words
// throw.
bool Variant::AsBoolean() const { return AsDouble() != 0; }

std::vector<Variant>& Variant::Items() {
    if (!IsArray()) throw EVariantError("Variant is not an array");
    // Copies the items when another variant shares them, so writing through the reference leaves
    // that one unchanged.
    if (items_.use_count() > 1) items_ = std::make_shared<std::vector<Variant>>(*items_);
    return *items_;
}

const std::vector<Variant>& Variant::Items() const {
    if (!IsArray()) throw EVariantError("Variant is not an array");
    return *items_;
}

// An empty array gives -1, so a loop from 0 to the high bound does not run.
int Variant::HighBound() const { return static_cast<int>(Items().size()) - 1; }

const Variant& Variant::Item(int index) const {
    const auto& items = Items();
    if (index < 0 || index >= static_cast<int>(items.size())) throw EVariantError("Variant array index out of bounds");
    return items[static_cast<std::size_t>(index)];
}

void Variant::SetItem(int index, const Variant& value) {
    // Takes the non-const Items(), which separates shared items before the write.
    auto& items = Items();
    if (index < 0 || index >= static_cast<int>(items.size())) throw EVariantError("Variant array index out of bounds");
    items[static_cast<std::size_t>(index)] = value;
}

int Variant::Compare(const Variant& other) const {
    if (IsArray() || other.IsArray()) throw EVariantError("Invalid variant operation");
    // Unassigned before Null before every value.
    auto rank = [](const Variant& v) { return v.IsEmpty() ? 0 : v.IsNull() ? 1 : 2; };
    // Only the sign counts: Empty against a number gives 0 - 2 = -2.
    if (rank(*this) != 2 || rank(other) != 2) return rank(*this) - rank(other);
    if (IsText() && other.IsText()) return AnsiCompareStr(text_, other.text_);
    // Mixed kinds compare as numbers, so the text "10" is greater than 9; text that is no number
    // throws.
    const double a = AsDouble(), b = other.AsDouble();
    return a < b ? -1 : (a > b ? 1 : 0);
}

AnsiString VarToStr(const Variant& V) { return V.IsNull() ? AnsiString() : V.AsString(); }

Variant VarArrayOf(std::initializer_list<Variant> Values) { return Variant::Array(std::vector<Variant>(Values)); }

Variant VarArrayOf(const std::vector<Variant>& Values) { return Variant::Array(Values); }

Variant VarAsType(const Variant& V, TVarType VarType) {
    switch (VarType) {
        case varEmpty: return Variant();
        case varNull: return Variant::Null();
        case varSmallint: {
            // AsInteger has already rounded and checked the int range; the narrower limits follow,
            // so 40000 gets through it but is refused here.
            const int v = V.AsInteger();
            if (v < -32768 || v > 32767) CannotConvert(V.VarType(), "Smallint");
            return Variant(static_cast<short>(v));
        }
        case varByte: {
            const int v = V.AsInteger();
            if (v < 0 || v > 255) CannotConvert(V.VarType(), "Byte");
            return Variant(static_cast<unsigned char>(v));
        }
        case varInteger: return Variant(V.AsInteger());
        case varInt64: return Variant(V.AsInt64());
        case varSingle: return Variant(static_cast<float>(V.AsDouble()));
        case varDouble: return Variant(V.AsDouble());
        case varCurrency: return Variant::FromCurrency(V.AsDouble());
        case varDate: return Variant::FromDate(V.AsDouble());
        case varBoolean: return Variant(V.AsBoolean());
        case varString: return Variant(V.AsString());
        // Array targets and unlisted types cannot be converted to, whatever V holds.
        default: CannotConvert(V.VarType(), TypeName(VarType));
    }
}
