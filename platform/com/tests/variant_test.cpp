/*
 * Checks com::Variant from outside: the type code a held value gets, conversions to text and
 * numbers, writes through references, and arrays. Expected failures go through ErrorOf, which
 * turns a thrown ComError into its number for comparison. The tests share no state, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include "com/Variant.h"

using com::ComError;
using com::Variant;

namespace {

// The result 0 means that no ComError was thrown, so a check for a nonzero number also fails when
// f succeeds. Other exception types pass through to gtest, which fails the test.
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ComError& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace

TEST(Variant, TypesOfHeldValues) {
    EXPECT_EQ(Variant().Type(), com::VT_EMPTY);
    EXPECT_EQ(Variant::Null().Type(), com::VT_NULL);
    EXPECT_EQ(Variant::Missing().Type(), com::VT_ERROR);
    EXPECT_EQ(Variant(true).Type(), com::VT_BOOL);
    EXPECT_EQ(Variant(std::int16_t(1)).Type(), com::VT_I2);
    EXPECT_EQ(Variant(1).Type(), com::VT_I4);
    EXPECT_EQ(Variant(1.5).Type(), com::VT_R8);
    // A literal's pointer converts to bool by a standard conversion, which overload resolution
    // prefers to a string class constructor, so text without an overload of its own would end up
    // as VT_BOOL.
    EXPECT_EQ(Variant("x").Type(), com::VT_BSTR);
    EXPECT_EQ(Variant(com::ObjectPtr()).Type(), com::VT_DISPATCH);
    EXPECT_EQ(Variant(com::ByteArray{0, {1, 2}}).Type(), com::VT_ARRAY | com::VT_UI1);
    EXPECT_EQ(Variant(com::StringArray{1, {"a"}}).Type(), com::VT_ARRAY | com::VT_BSTR);
}

TEST(Variant, TextConversions) {
    const struct {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant(), ""},           {Variant(true), "True"},
        {Variant(false), "False"}, {Variant(-7), "-7"},
        {Variant(2.5), "2.5"},     {Variant(0.1), "0.1"},
        {Variant(1e20), "1E+20"},  {Variant(1.0 / 3), "0.333333333333333"},
        {Variant("abc"), "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToString(), c.text);
    }
    EXPECT_EQ(ErrorOf([] { (void)Variant::Null().ToString(); }), 94);
    EXPECT_EQ(ErrorOf([] { (void)Variant(com::ObjectPtr()).ToString(); }), 13);
}

TEST(Variant, NumberConversions) {
    EXPECT_EQ(Variant(" 42 ").ToInt32(), 42);
    EXPECT_EQ(Variant("&H10").ToInt32(), 16);
    EXPECT_EQ(Variant("&HFFFF").ToInt32(), -1);  // a 16-bit literal is an Integer
    EXPECT_EQ(Variant(2.5).ToInt32(), 2);        // halves to even
    EXPECT_EQ(Variant(3.5).ToInt32(), 4);
    EXPECT_EQ(Variant(true).ToInt32(), -1);
    // An empty Variant counts as 0, whereas the empty string below gives error 13.
    EXPECT_EQ(Variant().ToInt32(), 0);
    EXPECT_EQ(Variant("1e3").ToDouble(), 1000);
    EXPECT_EQ(ErrorOf([] { (void)Variant("12abc").ToInt32(); }), 13);
    EXPECT_EQ(ErrorOf([] { (void)Variant("").ToInt32(); }), 13);
    // 40000 fits the 32-bit integer it is held in but exceeds 32767, the largest Int16.
    EXPECT_EQ(ErrorOf([] { (void)Variant(40000).ToInt16(); }), 6);
    EXPECT_EQ(ErrorOf([] { (void)Variant(1e10).ToInt32(); }), 6);
    EXPECT_TRUE(Variant("true").ToBool());
    EXPECT_FALSE(Variant("0").ToBool());
    EXPECT_EQ(ErrorOf([] { (void)Variant("yes").ToBool(); }), 13);
}

TEST(Variant, ReferenceWritesCallersVariable) {
    Variant callers("before");
    Variant ref = Variant::Ref(callers);
    EXPECT_TRUE(ref.IsByRef());
    EXPECT_EQ(ref.ToString(), "before");
    ref.Assign(Variant(5));
    EXPECT_EQ(callers.ToInt32(), 5);
    // A reference to a reference refers to the variable itself.
    Variant ref2 = Variant::Ref(ref);
    ref2.Assign(Variant("after"));
    EXPECT_EQ(callers.ToString(), "after");
    EXPECT_TRUE(ref2 == Variant("after"));
}

TEST(Variant, ArraysKeepTheirBounds) {
    com::StringArray names{1, {"a", "b", "c"}};
    // Three elements from lower bound 1 end at 1 + 3 - 1 = 3, so index 0 below is out of bounds.
    EXPECT_EQ(names.UpperBound(), 3);
    EXPECT_EQ(names.At(1), "a");
    EXPECT_EQ(ErrorOf([&] { (void)names.At(0); }), 9);
    Variant v(com::VariantArray{0, {Variant(1), Variant("x")}});
    Variant copy = v;
    EXPECT_TRUE(copy == v);
    EXPECT_EQ(copy.Variants().At(1).ToString(), "x");
}
