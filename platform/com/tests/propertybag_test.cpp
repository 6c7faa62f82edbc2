/*
 * Tests a bag of named values that can be turned into bytes and back. Values go in through
 * WriteProperty, which leaves out those equal to their default, and come out through ReadProperty,
 * which supplies the default for a missing name. Contents and FromContents form the round trip,
 * where type, order and array bounds must survive. Values that cannot be stored raise 13, and
 * bytes that do not form a complete bag raise 5.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "com/PropertyBag.h"

using com::PropertyBag;
using com::Variant;

namespace {

int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace

TEST(PropertyBag, ContentsRoundTripEveryStorableType) {
    // The "ByRef" entry below refers to this variable, so it has to outlive the list.
    Variant target(std::int16_t(7));
    // The text is built with an explicit length of 5, so the NUL in its middle is kept and tested.
    // The arrays start at 1, -1, 0 and 3 to show that lower bounds are stored, and one array is
    // nested inside another.
    const std::vector<PropertyBag::Entry> written = {
        {"Empty", Variant()},
        {"Null", Variant::Null()},
        {"Missing", Variant::Missing()},
        {"True", Variant(true)},
        {"False", Variant(false)},
        {"Int16", Variant(std::int16_t(-2))},
        {"Int32", Variant(std::int32_t(-70000))},
        {"Double", Variant(-1.25e300)},
        {"Date", Variant(Variant::Date{36892.5})},
        {"Text", Variant(std::string("a\0b\xC3\xA9", 5))},
        {"EmptyText", Variant("")},
        {"Bytes", Variant(com::ByteArray{1, {0, 255, 7}})},
        {"Strings", Variant(com::StringArray{-1, {"x", "", "yz"}})},
        {"Variants",
         Variant(com::VariantArray{0, {Variant(1), Variant(com::VariantArray{3, {"n"}})}})},
        {"ByRef", Variant::Ref(target)},
    };
    PropertyBag bag;
    for (const auto& e : written)
        bag.WriteProperty(e.name, e.value);

    const PropertyBag back = PropertyBag::FromContents(bag.Contents());
    ASSERT_EQ(back.Entries().size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(back.Entries()[i].name, written[i].name);
        EXPECT_EQ(back.Entries()[i].value, written[i].value) << written[i].name;
        // A reference is stored as the value it refers to, since the variable behind it means
        // nothing to a later reader.
        EXPECT_FALSE(back.Entries()[i].value.IsByRef());
    }
    EXPECT_EQ(back.ReadProperty("bytes").Bytes().lowerBound, 1);
    // The type is checked as well as the value, so an Int16 coming back as a wider integer would
    // be noticed.
    EXPECT_EQ(back.ReadProperty("Int16").Type(), com::VT_I2);
    EXPECT_EQ(back.ReadProperty("Date").Type(), com::VT_DATE);
    // NaN is unequal to itself, so it cannot be part of the list compared above.
    EXPECT_TRUE(std::isnan(PropertyBag::FromContents([] {
                               PropertyBag b;
                               b.WriteProperty("NaN", Variant(std::nan("")));
                               return b.Contents();
                           }())
                               .ReadProperty("NaN")
                               .ToDouble()));
}

TEST(PropertyBag, ValueEqualToItsDefaultIsNotStored) {
    PropertyBag bag;
    bag.WriteProperty("HorizontalSplit", Variant(false), Variant(false));
    bag.WriteProperty("SplitPercent", Variant(std::int16_t(40)), Variant(std::int16_t(50)));
    // Written without a default, so it is stored.
    bag.WriteProperty("Count.0", Variant(1));
    EXPECT_FALSE(bag.Contains("HorizontalSplit"));
    EXPECT_TRUE(bag.ReadProperty("HorizontalSplit", Variant(false)) == Variant(false));
    EXPECT_EQ(bag.ReadProperty("splitpercent", Variant(std::int16_t(50))).ToInt32(), 40);
    EXPECT_TRUE(bag.ReadProperty("Absent").IsEmpty());

    // A later write of a name replaces it in place; one equal to the default removes it, so
    // that reading it gives the default and not the earlier value.
    bag.WriteProperty("SPLITPERCENT", Variant(std::int16_t(60)), Variant(std::int16_t(50)));
    // These are SplitPercent and Count.0. HorizontalSplit equalled its default and never got in.
    ASSERT_EQ(bag.Entries().size(), 2u);
    // The second write used other capitals, but the entry keeps its first spelling and its place.
    EXPECT_EQ(bag.Entries()[0].name, "SplitPercent");
    EXPECT_EQ(bag.Entries()[0].value.ToInt32(), 60);
    bag.WriteProperty("SplitPercent", Variant(std::int16_t(50)), Variant(std::int16_t(50)));
    EXPECT_EQ(bag.ReadProperty("SplitPercent", Variant(std::int16_t(50))).ToInt32(), 50);
    EXPECT_EQ(bag.Entries().size(), 1u);
}

TEST(PropertyBag, RefusesObjectsAndDamagedBytes) {
    PropertyBag bag;
    EXPECT_EQ(
        ErrorOf([&] { bag.WriteProperty("Tree", Variant(std::make_shared<com::IUnknown>())); }),
        13);
    EXPECT_EQ(
        ErrorOf([&] {
            // The search for objects goes into arrays, and even an empty object pointer is
            // refused.
            bag.WriteProperty("Nested", Variant(com::VariantArray{0, {Variant(com::ObjectPtr())}}));
        }),
        13);
    // Both refused writes must leave the bag as it was.
    EXPECT_TRUE(bag.Entries().empty());

    // No bytes at all is a valid empty bag, which is why the truncations below start at length 1.
    EXPECT_TRUE(PropertyBag::FromContents(com::ByteArray{}).Entries().empty());
    bag.WriteProperty("Name", Variant("value"));
    bag.WriteProperty("List", Variant(com::StringArray{0, {"a", "b"}}));
    const auto good = bag.Contents().items;
    std::vector<std::vector<std::uint8_t>> damaged;
    // Cuts the good bytes at each length short of the full one, so that a break inside a name, a
    // value or a count is covered.
    for (std::size_t n = 1; n < good.size(); ++n)
        damaged.emplace_back(good.begin(), good.begin() + n);
    damaged.push_back(good);
    damaged.back().push_back(0);  // trailing byte
    damaged.push_back(good);
    damaged.back()[0] = 'X';  // not a bag
    damaged.push_back(good);
    // A reader that trusted this count would run past the end or reserve far too much, so the
    // count has to be held against the bytes present.
    damaged.back()[4] = 0xFF;  // count far beyond the bytes
    for (const auto& bytes : damaged) {
        EXPECT_EQ(ErrorOf([&] {
                      PropertyBag::FromContents(com::ByteArray{0, bytes});
                  }),
                  5)
            << bytes.size();
    }
}
