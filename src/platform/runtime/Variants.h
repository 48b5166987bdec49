#pragma once
// Variant: a value whose type is chosen at run time, as the component libraries
// pass popup values, stored values, associative-array entries and variant
// properties. It is Unassigned (empty) when created, Null when set so, or holds a
// Boolean, a small integer, a byte, an integer, a 64-bit integer, a single, a
// double, a currency amount, a date, a text or an array of variants.
//
// Conversions:
// - to text (AsString, VarToStr): numbers as IntToStr / FloatToStr, Booleans as
//   "True" / "False", dates as DateTimeToStr; Unassigned gives "". Null raises
//   EVariantError in AsString; VarToStr gives "" for it.
// - to numbers: Unassigned is 0, a Boolean is -1 (true) or 0, a text is read
//   with StrToFloat (and "True"/"False"); Null, an array or a text that is no
//   number raise EVariantError.
// Comparison (Compare, ==, <): two numbers (Booleans and dates count as numbers)
// by value, two texts by AnsiCompareStr, a text with a number by the text's number;
// Unassigned sorts before Null and Null before every value; arrays raise.
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"

class EVariantError : public Exception {
public:
    using Exception::Exception;
};

using TVarType = unsigned short;
inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varArray = 0x2000;
inline constexpr TVarType varTypeMask = 0x0FFF;

class Variant {
public:
    Variant() = default;
    Variant(bool value) : type_(varBoolean), integer_(value ? 1 : 0) {}
    Variant(short value) : type_(varSmallint), integer_(value) {}
    Variant(unsigned char value) : type_(varByte), integer_(value) {}
    Variant(int value) : type_(varInteger), integer_(value) {}
    Variant(std::int64_t value) : type_(varInt64), integer_(value) {}
    Variant(float value) : type_(varSingle), real_(value) {}
    Variant(double value) : type_(varDouble), real_(value) {}
    Variant(const AnsiString& value) : type_(varString), text_(value) {}
    Variant(const char* value) : type_(varString), text_(value) {}

    static Variant Null();
    static Variant FromDate(TDateTime value);
    static Variant FromCurrency(double value);
    // varArray | varVariant with bounds 0 .. count - 1.
    static Variant Array(std::vector<Variant> items);

    TVarType VarType() const { return type_; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsNull() const { return type_ == varNull; }
    bool IsArray() const { return (type_ & varArray) != 0; }
    bool IsNumeric() const;  // integers, reals, currency, dates and Booleans
    bool IsText() const { return type_ == varString; }

    AnsiString AsString() const;
    double AsDouble() const;
    // Rounded to the nearest (ties to even); out of the type's range: EVariantError.
    int AsInteger() const;
    std::int64_t AsInt64() const;
    bool AsBoolean() const;
    TDateTime AsDate() const { return AsDouble(); }

    // The items of an array (EVariantError for anything else).
    int HighBound() const;
    const Variant& Item(int index) const;
    void SetItem(int index, const Variant& value);

    int Compare(const Variant& other) const;
    bool operator==(const Variant& other) const { return Compare(other) == 0; }
    bool operator<(const Variant& other) const { return Compare(other) < 0; }

private:
    std::vector<Variant>& Items();
    const std::vector<Variant>& Items() const;

    TVarType type_ = varEmpty;
    std::int64_t integer_ = 0;
    double real_ = 0;
    AnsiString text_;
    std::shared_ptr<std::vector<Variant>> items_;  // copied on write
};

inline Variant Unassigned() { return Variant(); }
inline Variant Null() { return Variant::Null(); }
inline TVarType VarType(const Variant& V) { return V.VarType(); }
inline bool VarIsEmpty(const Variant& V) { return V.IsEmpty(); }
inline bool VarIsNull(const Variant& V) { return V.IsNull(); }
inline bool VarIsArray(const Variant& V) { return V.IsArray(); }
// The text of a value; "" for Unassigned and Null.
AnsiString VarToStr(const Variant& V);
Variant VarArrayOf(std::initializer_list<Variant> Values);
Variant VarArrayOf(const std::vector<Variant>& Values);
// The value converted to another simple type (EVariantError when it cannot be).
Variant VarAsType(const Variant& V, TVarType VarType);
