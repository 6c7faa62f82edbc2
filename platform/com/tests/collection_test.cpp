/*
 * Checks a collection that counts positions from 1, keeps insertion order and ignores case in
 * keys, with errors that carry the source name given at construction.
 */
#include <gtest/gtest.h>

#include "com/Collection.h"

TEST(Collection, KeyedOrderedOneBased) {
    com::Collection<int> c("Src");
    c.Add(10, "Alpha");
    c.Add(20);  // unkeyed
    c.Add(30, "beta");
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1), 10);
    EXPECT_EQ(c.Item("ALPHA"), 10);
    EXPECT_EQ(c.Item("Beta"), 30);
    EXPECT_FALSE(c.Lookup("gamma").has_value());

    const auto error = [&](auto f) {
        try {
            f();
        } catch (const com::ComError& e) {
            EXPECT_EQ(e.Source(), "Src");
            return e.Number();
        }
        return 0;
    };
    // Differs from "Alpha" in case alone, so it counts as a duplicate and is refused.
    EXPECT_EQ(error([&] { c.Add(40, "alpha"); }), 457);
    EXPECT_EQ(error([&] { (void)c.Item("gamma"); }), 5);
    EXPECT_EQ(error([&] { (void)c.Item(4); }), 9);
    EXPECT_EQ(error([&] { (void)c.Item(0); }), 9);

    c.Remove("alpha");
    std::vector<int> order(c.begin(), c.end());
    EXPECT_EQ(order, (std::vector<int>{20, 30}));
}
