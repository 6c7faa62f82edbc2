/*
 * Keeps named values in the order they were added and turns them into a byte array and back.
 * entries_ holds the values and index_ maps a name to its position there, so the two must change
 * together. Contents passes the entries through Writer; FromContents reads the same layout through
 * Reader, which throws error 5 when the bytes do not fit it. Writer::Value and Reader::Value must
 * stay in step: a changed payload in one needs the same change in the other.
 */
#include "com/PropertyBag.h"

#include <bit>
#include <cstring>

#include "com/Text.h"

namespace com {

// Byte form: "TVPB", the entry count (u32), then each entry as its name (u32 length and
// bytes) and its value: the VARTYPE (u16) and the payload of that type. Integers are
// little-endian; Boolean is the 16-bit -1/0 of VARIANT_BOOL; an array is its lower bound
// (i32), its item count (u32) and the items; a variant array's items are values again.

namespace {

constexpr char kMagic[4] = {'T', 'V', 'P', 'B'};
// Variant arrays nest; a deeper nesting in the bytes is taken as damage.
constexpr int kMaxDepth = 32;

// Appends to one growing buffer. The integers are split by shifts, so the byte order does not
// depend on the machine: U16(0x1234) adds 34 and then 12.
class Writer {
  public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    void U16(std::uint16_t v) {
        for (int i = 0; i < 2; ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Text(const std::string& s) {
        U32(static_cast<std::uint32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    // Writes the type first, since Reader::Value picks the payload's layout by it. Type and the
    // conversions look through a reference, so what is stored is the value referred to.
    void Value(const Variant& v) {
        const std::uint16_t type = v.Type();
        U16(type);
        switch (type) {
            // The type alone tells the whole value here, so no payload follows.
            case VT_EMPTY:
            case VT_NULL:
            case VT_ERROR:
                return;
            case VT_BOOL:
                U16(v.ToBool() ? 0xFFFF : 0);
                return;
            case VT_I2:
                U16(static_cast<std::uint16_t>(v.ToInt16()));
                return;
            case VT_I4:
                U32(static_cast<std::uint32_t>(v.ToInt32()));
                return;
            // Both are stored as the bits of a double, which keeps the value exact; the type
            // written before them tells a date from a number.
            case VT_R8:
            case VT_DATE:
                U64(std::bit_cast<std::uint64_t>(v.ToDouble()));
                return;
            case VT_BSTR:
                Text(v.ToString());
                return;
            case VT_ARRAY | VT_UI1: {
                const ByteArray& a = v.Bytes();
                U32(static_cast<std::uint32_t>(a.lowerBound));
                U32(static_cast<std::uint32_t>(a.items.size()));
                Bytes(a.items.data(), a.items.size());
                return;
            }
            case VT_ARRAY | VT_BSTR: {
                const StringArray& a = v.Strings();
                U32(static_cast<std::uint32_t>(a.lowerBound));
                U32(static_cast<std::uint32_t>(a.items.size()));
                for (const std::string& s : a.items)
                    Text(s);
                return;
            }
            case VT_ARRAY | VT_VARIANT: {
                const VariantArray& a = v.Variants();
                U32(static_cast<std::uint32_t>(a.lowerBound));
                U32(static_cast<std::uint32_t>(a.items.size()));
                // Each item carries its own type, so arrays within arrays are handled by
                // recursion.
                for (const Variant& item : a.items)
                    Value(item);
                return;
            }
        }
        // A type without a case above, such as an object, ends here.
        throw ComError::Runtime(13);
    }
    // Moves the buffer out, so it is the last call on a Writer.
    ByteArray Take() { return ByteArray{0, std::move(out_)}; }

  private:
    std::vector<std::uint8_t> out_;
};

// Walks the bytes with a position that does not pass their end: reads go through Take, which
// checks the length before it moves. It keeps a reference to the vector, which must outlive the
// Reader.
class Reader {
  public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    [[noreturn]] static void Bad() { throw ComError::Runtime(5); }
    std::size_t Left() const { return bytes_.size() - pos_; }
    const std::uint8_t* Take(std::size_t n) {
        // Compared with what is left, not as pos_ + n, which could wrap for a huge n.
        if (n > Left())
            Bad();
        const std::uint8_t* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }
    std::uint64_t Unsigned(int size) {
        const std::uint8_t* p = Take(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        // Starts at the last byte, the most significant one: 34 12 gives 0x12, then 0x1234.
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    // An item count, checked against the bytes left so that damage cannot ask for a huge
    // allocation: every item takes at least minSize bytes.
    std::size_t Count(std::size_t minSize) {
        const std::size_t n = U32();
        // Divides instead of multiplying n by minSize, so the test cannot overflow. With 10 bytes
        // left and a minimum of 4, a count of 2 passes and 3 is refused.
        if (minSize > 0 && n > Left() / minSize)
            Bad();
        return n;
    }
    std::string Text() {
        const std::size_t n = U32();
        const std::uint8_t* p = Take(n);
        return std::string(reinterpret_cast<const char*>(p), n);
    }
    Variant Value(int depth) {
        // An entry's own value has depth 0, so a value 32 arrays down is still read and one at 33
        // is refused. This bounds the recursion that the bytes can cause.
        if (depth > kMaxDepth)
            Bad();
        switch (U16()) {
            case VT_EMPTY:
                return Variant();
            case VT_NULL:
                return Variant::Null();
            case VT_ERROR:
                return Variant::Missing();
            case VT_BOOL: {
                const std::uint16_t b = U16();
                // Writer produces just these two patterns, so another one means damage and is not
                // taken as True.
                if (b != 0 && b != 0xFFFF)
                    Bad();
                return Variant(b != 0);
            }
            case VT_I2:
                return Variant(static_cast<std::int16_t>(U16()));
            case VT_I4:
                return Variant(static_cast<std::int32_t>(U32()));
            case VT_R8:
                return Variant(std::bit_cast<double>(Unsigned(8)));
            case VT_DATE:
                return Variant(Variant::Date{std::bit_cast<double>(Unsigned(8))});
            case VT_BSTR:
                return Variant(Text());
            case VT_ARRAY | VT_UI1: {
                ByteArray a;
                a.lowerBound = static_cast<std::int32_t>(U32());
                const std::size_t n = Count(1);
                const std::uint8_t* p = Take(n);
                a.items.assign(p, p + n);
                return Variant(std::move(a));
            }
            case VT_ARRAY | VT_BSTR: {
                StringArray a;
                a.lowerBound = static_cast<std::int32_t>(U32());
                // Even an empty string takes the four bytes of its length.
                const std::size_t n = Count(4);
                for (std::size_t i = 0; i < n; ++i)
                    a.items.push_back(Text());
                return Variant(std::move(a));
            }
            case VT_ARRAY | VT_VARIANT: {
                VariantArray a;
                a.lowerBound = static_cast<std::int32_t>(U32());
                // The smallest item is a bare type of two bytes, such as Empty.
                const std::size_t n = Count(2);
                for (std::size_t i = 0; i < n; ++i)
                    a.items.push_back(Value(depth + 1));
                return Variant(std::move(a));
            }
        }
        Bad();
    }

  private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
};

// Objects cannot be stored, also not inside a variant array.
void CheckStorable(const Variant& v) {
    // The test comes before the array test and is repeated for the items by recursion, so an
    // object is found at whatever depth it lies.
    if (v.IsObject())
        throw ComError::Runtime(13);
    if (v.Type() == (VT_ARRAY | VT_VARIANT)) {
        for (const Variant& item : v.Variants().items)
            CheckStorable(item);
    }
}

}  // namespace

// Stores the value behind a reference, not the reference, so later changes to the caller's
// variable do not replace the stored value. The storable check precedes the changes to the bag, so
// a refused value leaves it as it was.
void PropertyBag::WriteProperty(const std::string& name, const Variant& value,
                                std::optional<Variant> defaultValue) {
    const Variant& v = value.Deref();
    CheckStorable(v);
    const auto it = index_.find(name);
    // Equality here needs the same type too: with a Long default of 5, an Integer 5 is still
    // stored.
    if (defaultValue && *defaultValue == v) {
        // Reading it back gives the default, so an earlier write of the name must go.
        if (it != index_.end()) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
            // Erasing moves the later entries down by one. With A, B, C, removing B puts C at 1
            // while the index still says 2.
            Reindex();
        }
        return;
    }
    if (it != index_.end()) {
        // A rewritten name keeps its place in the order.
        entries_[it->second].value = v;
    } else {
        // The size before the push is the position the new entry will get, so this line must come
        // first.
        index_.emplace(name, entries_.size());
        entries_.push_back({name, v});
    }
}

// The pointer leads into entries_ and holds only until the entries change.
const PropertyBag::Entry* PropertyBag::Find(const std::string& name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void PropertyBag::Reindex() {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        index_.emplace(entries_[i].name, i);
}

Variant PropertyBag::ReadProperty(const std::string& name, const Variant& defaultValue) const {
    const Entry* e = Find(name);
    // The default is dereferenced as well, so the caller gets a value and not a link to another
    // variable.
    return e ? e->value : defaultValue.Deref();
}

bool PropertyBag::Contains(const std::string& name) const {
    return Find(name) != nullptr;
}

// An empty bag still gives eight bytes, the mark and a zero count.
ByteArray PropertyBag::Contents() const {
    Writer w;
    w.Bytes(kMagic, sizeof kMagic);
    w.U32(static_cast<std::uint32_t>(entries_.size()));
    for (const Entry& e : entries_) {
        w.Text(e.name);
        w.Value(e.value);
    }
    return w.Take();
}

PropertyBag PropertyBag::FromContents(const ByteArray& bytes) {
    PropertyBag bag;
    // An array never filled holds an empty bag.
    if (bytes.items.empty())
        return bag;
    Reader r(bytes.items);
    // Take throws on fewer than four bytes, so the comparison has enough to read.
    if (std::memcmp(r.Take(sizeof kMagic), kMagic, sizeof kMagic) != 0)
        Reader::Bad();
    // An entry takes at least six bytes: four for the name's length and two for the value's type.
    const std::size_t n = r.Count(6);
    for (std::size_t i = 0; i < n; ++i) {
        std::string name = r.Text();
        Variant value = r.Value(0);
        if (bag.Contains(name))
            Reader::Bad();
        bag.entries_.push_back({std::move(name), std::move(value)});
    }
    // Bytes after the last entry mean that the count and the data disagree.
    if (r.Left() != 0)
        Reader::Bad();
    bag.Reindex();
    return bag;
}

}  // namespace com
