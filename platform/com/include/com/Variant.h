// Variant: the automation runtime's value type.
//
// Holds Empty, Null, Missing, Boolean, 16- and 32-bit integers, Double, Date, String,
// Object (possibly null), arrays of bytes, strings and variants, or a reference to a
// caller's variable. Strings hold the bytes of the files. Conversions follow the runtime:
// a value that cannot convert raises 13, one out of range 6, Null 94.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "com/ComError.h"

namespace com {

// Every object a Variant can hold; interfaces derive from it.
class IUnknown {
  public:
    virtual ~IUnknown() = default;
};
using ObjectPtr = std::shared_ptr<IUnknown>;

// VARTYPE codes of the values a Variant holds.
enum VarType : std::uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,  // Missing: an optional argument left out
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UI1 = 17,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

class Variant;

// An array with its lower bound, as the runtime's SAFEARRAY of one dimension.
template <typename T>
struct Array {
    std::int32_t lowerBound = 0;
    std::vector<T> items;

    std::int32_t UpperBound() const {
        return lowerBound + static_cast<std::int32_t>(items.size()) - 1;
    }
    // Raises 9 outside the bounds.
    T& At(std::int32_t index);
    const T& At(std::int32_t index) const;
    bool operator==(const Array&) const = default;
};
using ByteArray = Array<std::uint8_t>;
using StringArray = Array<std::string>;
using VariantArray = Array<Variant>;

class Variant {
  public:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    struct MissingTag {
        bool operator==(const MissingTag&) const = default;
    };
    struct Date {
        double value = 0;  // days since 1899-12-30, as OLE dates
        bool operator==(const Date&) const = default;
    };

    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(std::int16_t v) : value_(v) {}
    Variant(std::int32_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(Date v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(ObjectPtr v) : value_(std::move(v)) {}
    template <typename T>
    requires std::is_base_of_v<IUnknown, T> Variant(std::shared_ptr<T> v)
        : value_(ObjectPtr(std::move(v))) {}
    Variant(ByteArray v) : value_(std::move(v)) {}
    Variant(StringArray v) : value_(std::move(v)) {}
    Variant(VariantArray v);

    static Variant Null() { return Variant(NullTag{}); }
    static Variant Missing() { return Variant(MissingTag{}); }
    // A reference to the caller's variable: reads see it, Assign writes it.
    static Variant Ref(Variant& target);

    // The VARTYPE of the value (of the referenced value for a reference, without VT_BYREF).
    std::uint16_t Type() const;
    bool IsByRef() const;
    bool IsEmpty() const { return Type() == VT_EMPTY; }
    bool IsNull() const { return Type() == VT_NULL; }
    bool IsMissing() const { return Type() == VT_ERROR; }
    bool IsObject() const { return Type() == VT_DISPATCH; }
    bool IsString() const { return Type() == VT_BSTR; }
    bool IsArray() const { return (Type() & VT_ARRAY) != 0; }
    // Integer, Long, Double, Boolean or Date.
    bool IsNumber() const;

    // The value itself: the referenced one for a reference.
    const Variant& Deref() const;
    Variant& Deref();
    // Writes through a reference, or replaces the value.
    void Assign(Variant value);

    // Conversions as CStr, CBool, CInt, CLng, CDbl.
    std::string ToString() const;
    bool ToBool() const;
    std::int16_t ToInt16() const;
    std::int32_t ToInt32() const;
    double ToDouble() const;
    // The held object; an Empty or Nothing value gives null; other values raise 13.
    ObjectPtr ToObject() const;
    template <typename T>
    std::shared_ptr<T> ToObjectAs() const {
        return std::dynamic_pointer_cast<T>(ToObject());
    }
    const ByteArray& Bytes() const;
    const StringArray& Strings() const;
    const VariantArray& Variants() const;

    // Same type and value (references compared by what they refer to).
    bool operator==(const Variant& other) const;

  private:
    struct RefTag {
        Variant* target;
        bool operator==(const RefTag&) const = default;
    };
    explicit Variant(NullTag t) : value_(t) {}
    explicit Variant(MissingTag t) : value_(t) {}

    std::variant<std::monostate, NullTag, MissingTag, bool, std::int16_t, std::int32_t, double,
                 Date, std::string, ObjectPtr, ByteArray, StringArray,
                 std::shared_ptr<VariantArray>, RefTag>
        value_;
};

// Parses a text as the runtime's numeric conversion does: blanks around it allowed, an
// optional sign, digits with an optional fraction and exponent, or &H / &O forms.
bool ParseNumber(const std::string& text, double* value);
// The runtime's text form of a Double: up to 15 significant digits, no trailing zeros.
std::string FormatDouble(double value);

template <typename T>
T& Array<T>::At(std::int32_t index) {
    if (index < lowerBound || index > UpperBound()) {
        throw ComError::Runtime(9);
    }
    return items[static_cast<std::size_t>(index - lowerBound)];
}
template <typename T>
const T& Array<T>::At(std::int32_t index) const {
    if (index < lowerBound || index > UpperBound()) {
        throw ComError::Runtime(9);
    }
    return items[static_cast<std::size_t>(index - lowerBound)];
}

}  // namespace com
