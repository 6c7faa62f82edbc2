#include "com/Variant.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "com/Text.h"

namespace com {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

[[noreturn]] void TypeMismatch() {
    throw ComError::Runtime(13);
}

// Rounds half to even, as the runtime's integer conversions do.
double RoundEven(double v) {
    // nearbyint follows the current rounding mode; the default one takes ties to the even side, so
    // 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2.
    return std::nearbyint(v);
}

}  // namespace

// The array's items are Variants themselves, so it sits behind a shared pointer; a copy of that
// pointer leads to the same array.
Variant::Variant(VariantArray v) : value_(std::make_shared<VariantArray>(std::move(v))) {}

Variant Variant::Ref(Variant& target) {
    Variant v;
    // Resolves target first, so a reference made from a reference points at the final variable and
    // Deref needs a single step. Only the address is kept: the target must outlive the reference.
    v.value_ = RefTag{&target.Deref()};
    return v;
}

bool Variant::IsByRef() const {
    return std::holds_alternative<RefTag>(value_);
}

const Variant& Variant::Deref() const {
    if (auto* ref = std::get_if<RefTag>(&value_))
        return *ref->target;
    return *this;
}

Variant& Variant::Deref() {
    if (auto* ref = std::get_if<RefTag>(&value_))
        return *ref->target;
    return *this;
}

// Writes through a reference into its target. If the new value is itself a reference, its target's
// value is copied, so the variable does not become tied to another one.
void Variant::Assign(Variant value) {
    Variant& target = Deref();
    target = value.IsByRef() ? Variant(value.Deref()) : std::move(value);
}

std::uint16_t Variant::Type() const {
    const Variant& v = Deref();
    // The numbers are positions in value_'s list of alternatives. Adding or moving an alternative
    // there means changing these cases too.
    switch (v.value_.index()) {
        case 0:
            return VT_EMPTY;
        case 1:
            return VT_NULL;
        case 2:
            return VT_ERROR;
        case 3:
            return VT_BOOL;
        case 4:
            return VT_I2;
        case 5:
            return VT_I4;
        case 6:
            return VT_R8;
        case 7:
            return VT_DATE;
        case 8:
            return VT_BSTR;
        case 9:
            return VT_DISPATCH;
        case 10:
            return VT_ARRAY | VT_UI1;
        case 11:
            return VT_ARRAY | VT_BSTR;
        case 12:
            return VT_ARRAY | VT_VARIANT;
    }
    return VT_EMPTY;
}

bool Variant::IsNumber() const {
    switch (Type()) {
        case VT_BOOL:
        case VT_I2:
        case VT_I4:
        case VT_R8:
        case VT_DATE:
            return true;
    }
    return false;
}

std::string Variant::ToString() const {
    const Variant& v = Deref();
    switch (v.Type()) {
        case VT_EMPTY:
            return "";
        case VT_NULL:
            throw ComError::Runtime(94);
        case VT_BOOL:
            return std::get<bool>(v.value_) ? "True" : "False";
        case VT_I2:
            return std::to_string(std::get<std::int16_t>(v.value_));
        case VT_I4:
            return std::to_string(std::get<std::int32_t>(v.value_));
        case VT_R8:
            return FormatDouble(std::get<double>(v.value_));
        case VT_DATE:
            return FormatDouble(std::get<Date>(v.value_).value);
        case VT_BSTR:
            return std::get<std::string>(v.value_);
    }
    // What has no case, such as a left-out argument, an object or an array, has no text form.
    TypeMismatch();
}

double Variant::ToDouble() const {
    const Variant& v = Deref();
    switch (v.Type()) {
        case VT_EMPTY:
            return 0;
        case VT_NULL:
            throw ComError::Runtime(94);
        case VT_BOOL:
            // True is -1, all bits set, as in VARIANT_BOOL.
            return std::get<bool>(v.value_) ? -1 : 0;
        case VT_I2:
            return std::get<std::int16_t>(v.value_);
        case VT_I4:
            return std::get<std::int32_t>(v.value_);
        case VT_R8:
            return std::get<double>(v.value_);
        case VT_DATE:
            return std::get<Date>(v.value_).value;
        case VT_BSTR: {
            double d = 0;
            if (!ParseNumber(std::get<std::string>(v.value_), &d))
                TypeMismatch();
            return d;
        }
    }
    TypeMismatch();
}

std::int32_t Variant::ToInt32() const {
    const Variant& v = Deref();
    if (v.Type() == VT_I4)
        return std::get<std::int32_t>(v.value_);
    const double d = RoundEven(v.ToDouble());
    // The range is tested after rounding and before the cast, which would be undefined outside it.
    // Written as a negation, the test also refuses NaN, for which both comparisons are false.
    if (!(d >= std::numeric_limits<std::int32_t>::min() &&
          d <= std::numeric_limits<std::int32_t>::max())) {
        throw ComError::Runtime(6);
    }
    return static_cast<std::int32_t>(d);
}

std::int16_t Variant::ToInt16() const {
    // Rounding can push a value out of range: 32767.5 becomes 32768 and raises overflow, while
    // -32768.5 becomes -32768 and fits.
    const double d = RoundEven(ToDouble());
    if (!(d >= std::numeric_limits<std::int16_t>::min() &&
          d <= std::numeric_limits<std::int16_t>::max())) {
        throw ComError::Runtime(6);
    }
    return static_cast<std::int16_t>(d);
}

bool Variant::ToBool() const {
    const Variant& v = Deref();
    if (v.Type() == VT_BOOL)
        return std::get<bool>(v.value_);
    // The two words are tried first because the numeric path would refuse them. Other text must be
    // a number: "0" gives false, "-3" gives true.
    if (v.Type() == VT_BSTR) {
        const std::string& s = std::get<std::string>(v.value_);
        if (SameText(s, "True"))
            return true;
        if (SameText(s, "False"))
            return false;
    }
    return v.ToDouble() != 0;
}

ObjectPtr Variant::ToObject() const {
    const Variant& v = Deref();
    // Empty counts as no object; com::Invoke answers such a null pointer with error 91.
    if (v.Type() == VT_EMPTY)
        return nullptr;
    if (auto* p = std::get_if<ObjectPtr>(&v.value_))
        return *p;
    throw ComError::Runtime(424);
}

// Does not convert. The reference leads into the stored value, so it must not be used after that
// value is replaced.
const ByteArray& Variant::Bytes() const {
    if (auto* p = std::get_if<ByteArray>(&Deref().value_))
        return *p;
    TypeMismatch();
}

const StringArray& Variant::Strings() const {
    if (auto* p = std::get_if<StringArray>(&Deref().value_))
        return *p;
    TypeMismatch();
}

const VariantArray& Variant::Variants() const {
    if (auto* p = std::get_if<std::shared_ptr<VariantArray>>(&Deref().value_))
        return **p;
    TypeMismatch();
}

bool Variant::operator==(const Variant& other) const {
    const Variant& a = Deref();
    const Variant& b = other.Deref();
    // No conversion takes place: an Integer 1 and a Long 1 are different.
    if (a.value_.index() != b.value_.index())
        return false;
    // Comparing the pointers would test for the same array, so the contents are compared instead.
    if (auto* p = std::get_if<std::shared_ptr<VariantArray>>(&a.value_)) {
        return **p == *std::get<std::shared_ptr<VariantArray>>(b.value_);
    }
    return a.value_ == b.value_;
}

// Accepts blanks around the number but not blank text alone. The result is false for text that is
// no number.
bool ParseNumber(const std::string& text, double* value) {
    std::size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    while (n > i && IsBlank(text[n - 1]))
        --n;
    if (i == n)
        return false;
    const std::string s = text.substr(i, n - i);
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        char* end = nullptr;
        const unsigned long long u = std::strtoull(s.c_str() + 2, &end, base);
        // strtoull would take a sign right after the prefix as its own, so one is refused here.
        // Values over 32 bits are refused too. "&HFFFF" gives -1, "&H10000" gives 65536 and
        // "&HFFFFFFFF" gives -1 again.
        if (*end != '\0' || s[2] == '-' || s[2] == '+' || u > 0xFFFFFFFFull)
            return false;
        // Hexadecimal literals of up to 16 bits are Integers, wider ones Longs.
        if (u <= 0xFFFF) {
            *value = static_cast<std::int16_t>(static_cast<std::uint16_t>(u));
        } else {
            *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
        }
        return true;
    }
    // sign, digits, optional fraction, optional exponent; nothing else
    std::size_t j = 0;
    // The text is checked by hand up to its end because strtod alone would also take forms such as
    // "inf", "nan" or "0x10".
    if (s[j] == '+' || s[j] == '-')
        ++j;
    std::size_t digits = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
        ++j, ++digits;
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass and "." fails.
    if (digits == 0)
        return false;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        ++j;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        std::size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++expDigits;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (expDigits == 0)
            return false;
    }
    if (j != s.size())
        return false;
    *value = std::strtod(s.c_str(), nullptr);
    // A number too large for a double, such as "1e999", is refused here, though *value then
    // already holds the infinity.
    return std::isfinite(*value);
}

std::string FormatDouble(double value) {
    // Negative zero equals zero too, so it is written without a sign.
    if (value == 0)
        return "0";
    char buf[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives 0.3. From 1E+15 on, the format
    // switches to an exponent.
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string s = buf;
    // Trim trailing zeros of the fraction and of the mantissa before an exponent.
    auto e = s.find('E');
    std::string mantissa = s.substr(0, e);
    std::string exponent = e == std::string::npos ? "" : s.substr(e);
    // Without a point the zeros belong to the number, as in 1200, and must stay.
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    if (!exponent.empty()) {
        // E+05 -> E+5, as the runtime writes it
        const char sign = exponent[1];
        std::string digits = exponent.substr(2);
        // Keeps at least one digit. 1.5E-07 is split into "1.5" and "E-07" and comes out as
        // 1.5E-7.
        while (digits.size() > 1 && digits[0] == '0')
            digits.erase(0, 1);
        exponent = std::string("E") + sign + digits;
    }
    return mantissa + exponent;
}

}  // namespace com
